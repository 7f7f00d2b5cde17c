// Opening and saving document files when the file system says no: unreadable files, read-only
// folders, a full file system; and the bytes no text editor should touch.
#include "testing/FaultSupport.h"
#include "fs/FileDescriptor.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tv;
using faults::ScratchDir;
using Strings = std::vector<std::string>;

// Text with every byte value, NUL and bytes that are not UTF-8 among them, and all three breaks.
std::string HostileText() {
    std::string s = "first line\r\nsecond\nthird\rfourth\0fifth\xFF\xFE\xC0\xAF\xED\xA0\x80 end";
    s.push_back('\0');
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s + "\n";
}

TEST(FileFaults, OpeningAFileThatCantBeReadIsAnOpenErrorNamingIt) {
    ScratchDir root;
    const std::string path = root / "secret.txt";
    faults::WriteFile(path, "hidden");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const std::string report = faults::Unprivileged([&]() -> std::string {
        try {
            LoadFileBytes(path);
            return "loaded";
        } catch (const EFOpenError& e) {
            return e.Message();
        }
    });
    EXPECT_EQ(report, "ファイル " + path + " は開けません");
}

TEST(FileFaults, OpeningAFolderOrNothingIsAnOpenError) {
    ScratchDir root;
    EXPECT_THROW(LoadFileBytes(root / "missing.txt"), EFOpenError);
    // A folder can be opened for reading, but it can't be read.
    EXPECT_THROW(LoadFileBytes(root.Path()), EFOpenError);
}

// Each of these once held the window: an open that waits for a writer, or a read without end.
TEST(FileFaults, OpeningAPipeOrADeviceIsAnOpenErrorAtOnce) {
    ScratchDir root;
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0644), 0);
    for (const std::string& path : {root / "pipe", std::string("/dev/zero"), std::string("/dev/null")}) {
        try {
            LoadFileBytes(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "ファイル " + path + " は開けません");
        }
    }
}

TEST(FileFaults, SavingOntoAPipeNoOneReadsIsACreateErrorAtOnce) {
    ScratchDir root;
    const std::string pipe = root / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_THROW(SaveFileBytes(pipe, "lost"), EFCreateError);
    // With a reader at the other end, the bytes go down the pipe as they are.
    const TFileDescriptor reader(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader);
    SaveFileBytes(pipe, std::string("through\0the pipe", 16));
    char buf[64];
    const ssize_t n = ::read(reader.Get(), buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), std::string("through\0the pipe", 16));
    EXPECT_EQ(faults::Listing(root.Path()), Strings{"pipe"});
}

TEST(FileFaults, SavingIntoAReadOnlyFolderKeepsTheOldFileAndLeavesNothingBehind) {
    ScratchDir root;
    const std::string folder = root / "shut";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/doc.txt";
    faults::WriteFile(path, "old contents\n");
    if (faults::IsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), faults::kNobody, faults::kNobody), 0);
        ASSERT_EQ(::chown(path.c_str(), faults::kNobody, faults::kNobody), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::string report = faults::Unprivileged([&]() -> std::string {
        try {
            SaveFileBytes(path, "new contents\n");
            return "saved";
        } catch (const EFCreateError& e) {
            return e.Message();
        }
    });
    EXPECT_EQ(report, "ファイル " + path + " を作成できません");
    EXPECT_EQ(faults::ReadFile(path), "old contents\n");
    EXPECT_EQ(faults::Listing(folder), Strings{"doc.txt"});
}

// A small file system of its own, so that filling it disturbs nothing else.
class FullFileSystem : public ::testing::Test {
protected:
    ScratchDir Root;
    std::string Mount;
    bool Mounted = false;
    void SetUp() override {
        Mount = Root / "small";
        ASSERT_EQ(::mkdir(Mount.c_str(), 0755), 0);
        if (::mount("torvane-full", Mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
            GTEST_SKIP() << "can't mount a small file system here: " << std::strerror(errno);
        Mounted = true;
    }
    void TearDown() override {
        if (Mounted) ::umount2(Mount.c_str(), MNT_DETACH);
    }
};

TEST_F(FullFileSystem, SavingOntoItKeepsTheOldFileAndLeavesNothingBehind) {
    const std::string path = Mount + "/doc.txt";
    const std::string old = "old contents\r\n" + HostileText();
    faults::WriteFile(path, old);
    // Fill what is left, so that not even a small new file fits.
    try {
        faults::WriteFile(Mount + "/filler", std::string(1 << 20, 'x'));
    } catch (const std::exception&) {
    }
    for (const std::string& text : {std::string(64 << 10, 'n'), std::string("a few bytes")}) {
        try {
            SaveFileBytes(path, text);
            FAIL() << "saved " << text.size() << " bytes onto a full file system";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "ファイル " + path + " を作成できません");
        }
        EXPECT_EQ(faults::ReadFile(path), old);
        EXPECT_EQ(faults::Listing(Mount), (Strings{"doc.txt", "filler"}));
    }
    // Once there is room again, the same save goes through.
    ASSERT_EQ(::unlink((Mount + "/filler").c_str()), 0);
    SaveFileBytes(path, "new");
    EXPECT_EQ(faults::ReadFile(path), "new");
    EXPECT_EQ(faults::Listing(Mount), Strings{"doc.txt"});
}

TEST(FileBytes, NulBytesAndInvalidUtf8GoThroughOpenAndSaveUnchanged) {
    ScratchDir root;
    const std::string text = HostileText();
    faults::WriteFile(root / "in.txt", text);
    const std::string loaded = LoadFileBytes(root / "in.txt");
    EXPECT_EQ(loaded, text);
    SaveFileBytes(root / "out.txt", loaded);
    EXPECT_EQ(faults::ReadFile(root / "out.txt"), text);
}

TEST(FileBytes, A200MegabyteFileGoesThroughOpenAndSaveUnchanged) {
    ScratchDir root;
    // 200 MiB of numbered path lines, a NUL and a stray byte in every ten-thousandth.
    std::string text;
    text.reserve(200u << 20);
    for (unsigned i = 0; text.size() < (200u << 20) - 80; ++i) {
        text += "/home/user/projects/torvane/build/obj/file" + std::to_string(i);
        if (i % 10000 == 0) text += std::string("\0\xFF", 2);
        text += "\r\n";
    }
    text.resize(200u << 20, '.');
    faults::WriteFile(root / "big.txt", text);
    std::string loaded = LoadFileBytes(root / "big.txt");
    ASSERT_EQ(loaded.size(), text.size());
    EXPECT_TRUE(loaded == text);
    SaveFileBytes(root / "big.txt", loaded);
    loaded.clear();
    loaded.shrink_to_fit();
    const std::string saved = faults::ReadFile(root / "big.txt");
    ASSERT_EQ(saved.size(), text.size());
    EXPECT_TRUE(saved == text);
}

} // namespace

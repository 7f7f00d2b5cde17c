/*
 * Checks loading and saving of whole files byte for byte, the errors that name the file, and the
 * detection of line breaks. Each fixture test works in a temporary folder of its own and lists
 * that folder afterwards to show that a save left no extra file. Failures are produced by a
 * TFileIO subclass passed to SaveFileBytes, which makes one kind of system call fail with a chosen
 * errno and lets the others reach the real ones. A save that fails at any such step must leave the
 * old contents and mode as they were.
 */
#include "text/TextFile.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tv;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    // The mask decides the mode of new files: 0666 without 022 is the 0644 that the new file test
    // expects. It belongs to the whole process, so TearDown puts the old one back.
    void SetUp() override { oldMask = ::umask(022); }
    void TearDown() override { ::umask(oldMask); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Binary mode keeps the bytes as they are. A file that can't be opened reads as an empty
    // string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Truncates a file that is already there and so keeps its mode, which is why tests set the
    // mode again after writing.
    static void Write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary) << data;
    }
    // Sorted because directory_iterator gives names in no fixed order. Subfolders are listed as
    // well, but not what is in them.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives 0 when stat fails, since the structure starts zeroed. The mask drops the file type and
    // keeps the permission, set-id and sticky bits.
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    // Must stay declared before dir, which is initialised from it; members are initialised in the
    // order of their declaration.
    tv::test::TTempFolder folder{"textfile"};
    const std::string dir = folder.Path();
    mode_t oldMask = 0;
};

// Fails the chosen system call the chosen way; counts writes to prove partial writes go on.
class TFailingIO : public TFileIO {
public:
    enum class Step { None, OpenTemp, Write, Fsync, Fchmod, Close, Rename };
    explicit TFailingIO(Step step, int error = EIO) : FStep(step), FError(error) {}
    int Open(const char* path, int flags, mode_t mode) override {
        return Fail(Step::OpenTemp) ? -1 : TFileIO::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        // Counts failed calls too, as it comes before the check.
        ++Writes;
        if (Fail(Step::Write)) return -1;
        // At most three bytes go out per call, so a caller that ignores the returned count would
        // lose the rest.
        return TFileIO::Write(fd, data, std::min<std::size_t>(size, 3));   // short writes
    }
    int Fsync(int fd) override { return Fail(Step::Fsync) ? -1 : TFileIO::Fsync(fd); }
    int Fchmod(int fd, mode_t mode) override { return Fail(Step::Fchmod) ? -1 : TFileIO::Fchmod(fd, mode); }
    // The real close comes first, so the descriptor is released even when a failure is reported.
    int Close(int fd) override {
        int rc = TFileIO::Close(fd);
        return Fail(Step::Close) ? -1 : rc;
    }
    int Rename(const char* from, const char* to) override {
        return Fail(Step::Rename) ? -1 : TFileIO::Rename(from, to);
    }
    int Writes = 0;

private:
    // Sets errno only for the chosen step, and does so on each call of that step, not just the
    // first. The caller then returns -1, as the system call would.
    bool Fail(Step step) {
        if (step != FStep) return false;
        errno = FError;
        return true;
    }
    Step FStep;
    int FError;
};

} // namespace

TEST_F(TextFileTest, LoadsEveryByteAsItIs) {
    // The s suffix keeps the text after the NUL; a plain literal would end there when turned into
    // a string.
    const std::string data = "a\r\nb\0c\n\xE3\x81\x82\xFF\xFE\r"s;
    Write(Path("a.txt"), data);
    EXPECT_EQ(LoadFileBytes(Path("a.txt")), data);
    Write(Path("empty.txt"), "");
    EXPECT_EQ(LoadFileBytes(Path("empty.txt")), "");
}

TEST_F(TextFileTest, LoadErrorNamesTheFile) {
    // The second name is the folder itself, which must fail with the same error as a missing file.
    for (const std::string& name : {Path("missing.txt"), dir}) {
        try {
            LoadFileBytes(name);
            ADD_FAILURE() << name << " was loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "ファイル " + name + " は開けません");
        }
    }
}

TEST_F(TextFileTest, SavesANewFileWithTheUsualPermissions) {
    const std::string data = "x\0y\r\n"s;
    SaveFileBytes(Path("new.txt"), data);
    EXPECT_EQ(Read(Path("new.txt")), data);
    EXPECT_EQ(Mode(Path("new.txt")), 0644u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"new.txt"});
}

TEST_F(TextFileTest, OverwriteKeepsPermissionBits) {
    // None of these modes is the 0644 a new file would get, so the save has to carry the old mode
    // over. The old text is longer than "new", so a leftover tail would show.
    for (mode_t mode : {0600u, 0755u, 0640u}) {
        Write(Path("old.txt"), "old content that is longer");
        ::chmod(Path("old.txt").c_str(), mode);
        SaveFileBytes(Path("old.txt"), "new");
        EXPECT_EQ(Read(Path("old.txt")), "new");
        EXPECT_EQ(Mode(Path("old.txt")), mode);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.txt"});
}

TEST_F(TextFileTest, ARelativeNameIsSavedInTheCurrentFolder) {
    std::string cwd = fs::current_path();
    // The current folder belongs to the process, so it is set back before the checks, which use
    // full paths.
    fs::current_path(dir);
    SaveFileBytes("rel.txt", "r");
    fs::current_path(cwd);
    EXPECT_EQ(Read(Path("rel.txt")), "r");
    EXPECT_EQ(Entries(), std::vector<std::string>{"rel.txt"});
}

TEST_F(TextFileTest, SavingThroughASymbolicLinkWritesItsFile) {
    fs::create_directory(Path("real"));
    Write(Path("real/target.txt"), "old");
    // The target is relative to the folder of the link, not to the current folder, so the save has
    // to resolve it from there. Replacing the link by a regular file would fail the is_symlink
    // check.
    fs::create_symlink("real/target.txt", Path("link.txt"));
    SaveFileBytes(Path("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(Read(Path("real/target.txt")), "new");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_F(TextFileTest, ShortWritesGoOnUntilEverythingIsWritten) {
    TFailingIO io(TFailingIO::Step::None);
    SaveFileBytes(Path("short.txt"), "0123456789", io);
    EXPECT_EQ(Read(Path("short.txt")), "0123456789");
    // Ten bytes at three per call take 3, 3, 3 and 1, which makes four writes.
    EXPECT_EQ(io.Writes, 4);
}

TEST_F(TextFileTest, AnyFailedStepKeepsTheOldFileAndRaisesTheCreateError) {
    struct Case { TFailingIO::Step step; int error; const char* what; };
    // The steps cover a save from opening the new file to renaming it over the old one. The
    // message is the same whatever the errno, so c.what tells the cases apart in a failure report.
    for (const Case& c : std::vector<Case>{{TFailingIO::Step::OpenTemp, EACCES, "read-only folder"},
                                           {TFailingIO::Step::OpenTemp, EROFS, "read-only file system"},
                                           {TFailingIO::Step::Write, ENOSPC, "disk full"},
                                           {TFailingIO::Step::Write, EDQUOT, "quota"},
                                           {TFailingIO::Step::Fsync, EIO, "flush"},
                                           {TFailingIO::Step::Fchmod, EPERM, "mode"},
                                           {TFailingIO::Step::Close, EIO, "close"},
                                           {TFailingIO::Step::Rename, EXDEV, "rename"}}) {
        // Written anew for each case, with a mode other than the default 0644, so a replaced file
        // would show by its contents or by its mode.
        Write(Path("keep.txt"), "the old text");
        ::chmod(Path("keep.txt").c_str(), 0640);
        TFailingIO io(c.step, c.error);
        try {
            // At three bytes per call this needs 1667 writes, so the steps after writing fail when
            // the new contents are already complete.
            SaveFileBytes(Path("keep.txt"), std::string(5000, 'n'), io);
            ADD_FAILURE() << c.what << ": reported as written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "ファイル " + Path("keep.txt") + " を作成できません") << c.what;
        }
        EXPECT_EQ(Read(Path("keep.txt")), "the old text") << c.what;
        EXPECT_EQ(Mode(Path("keep.txt")), 0640u) << c.what;
        EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"}) << c.what << ": temporary file left";
    }
}

TEST_F(TextFileTest, AFailedNewFileLeavesNothingBehind) {
    TFailingIO io(TFailingIO::Step::Write, ENOSPC);
    // There is no old file to keep here, so neither the new name nor a temporary one may remain.
    EXPECT_THROW(SaveFileBytes(Path("new.txt"), "data", io), EFCreateError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(TextFileTest, AFullDeviceIsReportedAndLeftADevice) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    try {
        SaveFileBytes("/dev/full", "some text");
        ADD_FAILURE() << "a write to /dev/full was reported as success";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "ファイル /dev/full を作成できません");
    }
    // The device has to be written in place; renaming a new file over it would leave a regular
    // file under its name.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(TextFileTest, MissingFolderAndEmptyNameAreCreateErrors) {
    // Missing parent folders are not created for the save, and a folder given as the name is
    // refused and left in place.
    EXPECT_THROW(SaveFileBytes(Path("no/such/folder.txt"), "x"), EFCreateError);
    EXPECT_THROW(SaveFileBytes("", "x"), EFCreateError);
    EXPECT_THROW(SaveFileBytes(dir, "x"), EFCreateError);
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(TextFileTest, FileExistsOnlyForFiles) {
    Write(Path("f.txt"), "");
    EXPECT_TRUE(FileExists(Path("f.txt")));
    EXPECT_FALSE(FileExists(Path("g.txt")));
    EXPECT_FALSE(FileExists(dir));
}

TEST(LineBreak, FollowsTheFirstLineBreak) {
    struct Case { std::string text; TLineBreak expected; };
    // The first LF decides, by whether a CR stands right before it. A lone CR is passed over, so
    // "a\rb\r\n" is CRLF, and text without an LF counts as LF.
    for (const Case& c : std::vector<Case>{{"", TLineBreak::LF},
                                           {"one line", TLineBreak::LF},
                                           {"a\nb\r\n", TLineBreak::LF},
                                           {"a\r\nb\n", TLineBreak::CRLF},
                                           {"\r\n", TLineBreak::CRLF},
                                           {"\n", TLineBreak::LF},
                                           {"a\rb\n", TLineBreak::LF},
                                           {"a\rb\r\n", TLineBreak::CRLF}}) {
        EXPECT_EQ(DetectLineBreak(c.text), c.expected) << c.text;
    }
    EXPECT_STREQ(LineBreakText(TLineBreak::CRLF), "\r\n");
    EXPECT_STREQ(LineBreakText(TLineBreak::LF), "\n");
}

// The main window's Open and Save when the file system refuses: an error box, the editor and the
// old file as they were, the modified flag still set; and bytes that must come back unchanged.
#include "testing/FaultSupport.h"
#include "window/MainWindow.h"
#include "widgets/Application.h"
#include "testing/ScriptedService.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tv;
using faults::ScratchDir;
using Strings = std::vector<std::string>;

std::string HostileText() {
    static const char kStart[] = "first\r\nsecond\nthird\rNUL\0after\xFF\xFE\xC0\xAF\xED\xA0\x80 \xE6\x97";
    std::string s(kStart, sizeof kStart - 1);
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s + "\r\n";
}

// While it lives, this process checks permissions as an ordinary user would (only its effective
// ids change, so it can become root again).
class TEffectivelyNobody {
public:
    TEffectivelyNobody() : FActive(faults::IsRoot()) {
        if (FActive && (::setegid(faults::kNobody) != 0 || ::seteuid(faults::kNobody) != 0))
            throw std::runtime_error("could not take an unprivileged effective user");
    }
    ~TEffectivelyNobody() {
        if (FActive && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    }
    TEffectivelyNobody(const TEffectivelyNobody&) = delete;
    TEffectivelyNobody& operator=(const TEffectivelyNobody&) = delete;

private:
    bool FActive;
};

class WindowFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TMainWindow>();
        Form->show();
    }
    void TearDown() override { Form.reset(); }

    TScriptedDialogService& Service() { return Scope.Service; }
    // Runs a command as its menu item does: an error it raises goes to the error box.
    template <class F> void Run(F&& Fn) { Application().Guard(std::forward<F>(Fn)); }
    void Open(const std::string& Path) {
        Service().FileAnswers.push_back(Path);
        Run([&] { Form->OpenDocument(); });
    }
    void Save() {
        Run([&] { Form->Save(); });
    }
    void SaveAs(const std::string& Path) {
        Service().FileAnswers.push_back(Path);
        if (::access(Path.c_str(), F_OK) == 0) Service().MessageAnswers.push_back(mrYes); // overwrite it
        Run([&] { Form->SaveAs(); });
    }
    void Type(const std::string& Text) {
        Form->Editor()->SetSelText(Text);
        Form->Editor()->SetModified(true);
    }
    std::string LastError() {
        if (Service().Messages.empty()) return "no message";
        const TMessageRequest& m = Service().Messages.back();
        return m.Type == TMsgDlgType::mtError ? m.Text : "not an error: " + m.Text;
    }

    ScratchDir Root;
    test::TScriptedServiceScope Scope;
    std::unique_ptr<TMainWindow> Form;
};

// ---- Open

struct UnreadableCase {
    const char* Name;
    std::string (*Make)(const ScratchDir& Root); // returns the path to open
    bool AsNobody;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.Name; }

class OpenUnreadable : public WindowFaults, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(OpenUnreadable, ReportsTheFileAndLeavesTheEditorAsItWas) {
    const std::string path = GetParam().Make(Root);
    Type("precious\r\nwork");
    Service().MessageAnswers.push_back(mrNo); // drop the changes for the file to be opened
    {
        std::unique_ptr<TEffectivelyNobody> nobody;
        if (GetParam().AsNobody) nobody = std::make_unique<TEffectivelyNobody>();
        Open(path);
    }
    EXPECT_EQ(LastError(), "ファイル " + path + " は開けません.");
    EXPECT_EQ(Form->Editor()->Text(), "precious\r\nwork");
    EXPECT_TRUE(Form->Editor()->Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OpenUnreadable,
    ::testing::Values(
        UnreadableCase{"no_read_permission",
                       [](const ScratchDir& root) {
                           faults::WriteFile(root / "locked.txt", "secret");
                           ::chmod((root / "locked.txt").c_str(), 0);
                           return root / "locked.txt";
                       },
                       true},
        UnreadableCase{"a_folder",
                       [](const ScratchDir& root) {
                           ::mkdir((root / "folder.txt").c_str(), 0755);
                           return root / "folder.txt";
                       },
                       false},
        // Opens, and then fails on the first read (the start of the memory it shows is never mapped).
        UnreadableCase{"read_error",
                       [](const ScratchDir& root) {
                           ::symlink("/proc/self/mem", (root / "mem.txt").c_str());
                           return root / "mem.txt";
                       },
                       false},
        UnreadableCase{"missing", [](const ScratchDir& root) { return root / "missing.txt"; }, false}));

// ---- Save

TEST_F(WindowFaults, SaveIntoAReadOnlyFolderKeepsTheOldFileAndTheModifiedFlag) {
    const std::string folder = Root / "shut";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/doc.txt";
    faults::WriteFile(path, "old\r\ncontents\r\n");
    Open(path);
    ASSERT_EQ(Form->Editor()->Text(), "old\r\ncontents\r\n");
    Type("new ");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    {
        TEffectivelyNobody nobody;
        Save();
    }
    EXPECT_EQ(LastError(), "ファイル " + path + " を作成できません.");
    EXPECT_EQ(faults::ReadFile(path), "old\r\ncontents\r\n");
    EXPECT_EQ(faults::Listing(folder), Strings{"doc.txt"});
    EXPECT_TRUE(Form->Editor()->Modified());
    EXPECT_EQ(Form->Editor()->Text(), "new old\r\ncontents\r\n");
    // Once the folder may be written, the same Save goes through.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    Save();
    EXPECT_EQ(faults::ReadFile(path), "new old\r\ncontents\r\n");
    EXPECT_FALSE(Form->Editor()->Modified());
}

TEST_F(WindowFaults, SaveOntoAFullFileSystemKeepsTheOldFileAndTheModifiedFlag) {
    const std::string mount = Root / "small";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    if (::mount("torvane-full", mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "can't mount a small file system here: " << std::strerror(errno);
    struct Unmount {
        std::string Path;
        ~Unmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{mount};
    const std::string path = mount + "/doc.txt";
    const std::string old = HostileText();
    faults::WriteFile(path, old);
    Open(path);
    ASSERT_EQ(Form->Editor()->Text(), old);
    Type(std::string(300 << 10, 'n')); // more than the whole file system holds
    Save();
    EXPECT_EQ(LastError(), "ファイル " + path + " を作成できません.");
    EXPECT_EQ(faults::ReadFile(path), old);
    EXPECT_EQ(faults::Listing(mount), Strings{"doc.txt"});
    EXPECT_TRUE(Form->Editor()->Modified());
    // Something that fits is saved over the old file.
    Form->Editor()->SetText("short");
    Form->Editor()->SetModified(true);
    Save();
    EXPECT_EQ(faults::ReadFile(path), "short");
    EXPECT_FALSE(Form->Editor()->Modified());
}

// ---- bytes

TEST_F(WindowFaults, NulBytesAndInvalidUtf8AreOpenedAndSavedByteForByte) {
    const std::string text = HostileText();
    faults::WriteFile(Root / "in.txt", text);
    Open(Root / "in.txt");
    EXPECT_EQ(Form->Editor()->Text(), text);
    SaveAs(Root / "out.txt");
    EXPECT_EQ(faults::ReadFile(Root / "out.txt"), text);
    Save();
    EXPECT_EQ(faults::ReadFile(Root / "in.txt"), text);
    EXPECT_TRUE(Service().Messages.empty() || Service().Messages.back().Type != TMsgDlgType::mtError);
}

} // namespace

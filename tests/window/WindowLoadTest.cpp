// The window under load, benchmark-sized and so kept out of the default test run: a listing of
// 1,000,000 entries sorted, replaced, saved and opened again, and a 200 MB file opened and saved,
// each checked for the exact bytes at the end. Prints how long each step took.
#include "testing/FaultSupport.h"
#include "tests/window/ListingWait.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/MemoryFileSystem.h"
#include "widgets/Application.h"
#include "testing/ScriptedService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

using namespace tv;
using faults::ScratchDir;

// Each lap runs from the previous one, or from construction for the first, so untimed work between
// two laps counts towards the later one.
class TStopwatch {
public:
    void Lap(const char* What) {
        const auto now = std::chrono::steady_clock::now();
        std::printf("  %-28s %8.2f s\n", What, std::chrono::duration<double>(now - FLast).count());
        std::fflush(stdout);
        FLast = now;
    }

private:
    std::chrono::steady_clock::time_point FLast = std::chrono::steady_clock::now();
};

// The number is padded to three digits, so for 0 to 999 byte order and numeric order agree: 7
// gives "/load/f007".
std::string Folder(int F) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "/load/f%03d", F);
    return buf;
}

std::string File(int F, int N, const char* Ext) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "/load/f%03d/%03d%s", F, N, Ext);
    return buf;
}

class WindowUnderLoad : public ::testing::Test {
protected:
    // The ASSERT leaves only this helper when it fails; the test body that called Run goes on with
    // its next statement.
    template <class F> void Run(F&& Fn) { ASSERT_TRUE(Application().Guard(std::forward<F>(Fn))); }
    TScriptedDialogService& Service() { return Scope.Service; }
    test::TScriptedServiceScope Scope;
    ScratchDir Root;
};

// 1,000 folders of 999 files each: 1,000,000 entries, added in a scrambled order so that the
// sort has all the work to do. Every name has the same shape, so any collation orders them as
// their numbers do.
TEST_F(WindowUnderLoad, AMillionEntriesSortedReplacedSavedAndOpenedExactly) {
    constexpr int kFolders = 1000, kFiles = 999;
    TMemoryFileSystem fs(TMemoryFileSystem::TProfile::Posix);
    fs.AddFolder("/load");
    for (int i = 0; i < kFolders; ++i) {
        // 7919 and 1000 share no factor, so f takes each value from 0 to 999 once: 0, 919, 838 and
        // so on. A multiplier sharing a factor would repeat some folders and miss others.
        const int f = i * 7919 % kFolders;
        fs.AddFolder(Folder(f));
        // The same scramble for files: 613 and 999 share no factor, so j = 0, 1, 2 gives 0, 613,
        // 227.
        for (int j = 0; j < kFiles; ++j) fs.AddFile(File(f, j * 613 % kFiles, ".txt"));
    }
    // Built directly in the final order, with the extension as it stands after the replacement. A
    // folder's line is a prefix of its files' lines and so comes first; 1,000 × (1 + 999) lines
    // make the million.
    std::string expected;
    for (int f = 0; f < kFolders; ++f) {
        expected += Folder(f) + "\n";
        for (int n = 0; n < kFiles; ++n) expected += File(f, n, ".t") + "\n";
    }

    TStopwatch clock;
    TMainWindow form(TListingStart{}, fs);
    form.show();
    Run([&] { form.ListDroppedPaths({"/load"}); });
    // The listing goes on after the command returns, so the wait comes before the lap and before
    // anything reads the editor.
    ASSERT_TRUE(test::WaitForListing(form));
    clock.Lap("list 1,000,000 entries");
    ASSERT_EQ(form.Editor()->LineCount(), 1000000);
    Run([&] { form.SortLines(); });
    clock.Lap("sort");
    Parts(form).ReplaceDialog->SetFindText(".txt");
    Parts(form).ReplaceDialog->SetReplaceText(".t");
    TFindOptions options = Parts(form).ReplaceDialog->Options();
    // Starts from the dialog's own options and swaps only the single replace for replace-all,
    // leaving the others as they were.
    options.Exclude(TFindOption::frReplace).Include(TFindOption::frReplaceAll);
    Parts(form).ReplaceDialog->SetOptions(options);
    Run([&] { form.ReplaceFromDialog(); });
    clock.Lap("replace all");
    const std::string path = Root / "listing.txt";
    // The scripted answer has to be queued before the command that asks for a file name.
    Service().FileAnswers.push_back(path);
    Run([&] { form.SaveAs(); });
    clock.Lap("save");
    EXPECT_FALSE(form.Editor()->Modified());
    Run([&] { form.NewDocument(); });
    // With the editor emptied first, the comparison after opening can't pass on text left over
    // from the listing.
    EXPECT_EQ(form.Editor()->Text(), "");
    Service().FileAnswers.push_back(path);
    Run([&] { form.OpenDocument(); });
    clock.Lap("open");
    const std::string saved = faults::ReadFile(path);
    EXPECT_EQ(saved.size(), expected.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, about 17 MB each, on a
    // mismatch.
    EXPECT_TRUE(saved == expected) << "the saved listing differs";
    EXPECT_TRUE(form.Editor()->Text() == expected) << "the opened listing differs";
    EXPECT_EQ(form.Editor()->LineCount(), 1000000);
}

TEST_F(WindowUnderLoad, A200MegabyteFileIsOpenedAndSavedByteForByte) {
    std::string text;
    text.reserve(200u << 20);
    // A round adds at most 56 bytes, so stopping 80 short never passes the target, and the resize
    // below only ever pads.
    for (unsigned i = 0; text.size() < (200u << 20) - 80; ++i) {
        text += "/srv/archive/2026/12/14/photos/raw/IMG_" + std::to_string(i) + ".cr3";
        // The length is given because the first byte is NUL, which would end a C string. 0xFF
        // never occurs in UTF-8, so any re-encoding would show.
        if (i % 9973 == 0) text += std::string("\0\xFF\xE3\x81", 4);
        // Even lines end in LF and odd ones in CR LF, so settling on one line break would change
        // the bytes.
        text += i % 2 ? "\r\n" : "\n";
    }
    // The padding also leaves the last line without a line break.
    text.resize(200u << 20, 'x');
    const std::string path = Root / "big.txt";
    faults::WriteFile(path, text);

    TStopwatch clock;
    TMainWindow form;
    form.show();
    Service().FileAnswers.push_back(path);
    Run([&] { form.OpenDocument(); });
    clock.Lap("open 200 MB");
    EXPECT_TRUE(form.Editor()->Text() == text) << "the opened text differs";
    Run([&] { form.Save(); });
    clock.Lap("save 200 MB");
    const std::string saved = faults::ReadFile(path);
    ASSERT_EQ(saved.size(), text.size());
    EXPECT_TRUE(saved == text) << "the saved file differs";
}

} // namespace

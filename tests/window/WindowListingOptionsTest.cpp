// The filter dialog: scripted answers, then a listing that holds exactly what --print writes
// with the same options; cancel and refused fields change nothing; the status bar says what
// a listing left out.
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/CountingFileSystem.h"
#include "ListingWait.h"
#include "tests/cli/PrintedListing.h"
#include "testing/MemoryFileSystem.h"
#include "testing/ScriptedService.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

using TKind = TFilterDialogRequest::TKind;

// Drives the filter dialog with scripted answers and checks what reaches the listing, the next
// dialog and the status bar. Fields builds an answer as the raw text a user would type, so parsing
// and refusal are exercised by the window itself. A test queues answers in Scope.Service, calls
// EditFilter, then lists /data and compares the added lines with the print path or with an earlier
// listing. Both paths read through the same counting file system, which also records the folders
// they open.
TFilterDialogRequest Fields(TKind Kind, AnsiString Names, AnsiString Excludes, AnsiString Depth, bool Long) {
    TFilterDialogRequest Request;
    Request.Kind = Kind;
    Request.Names = std::move(Names);
    Request.Excludes = std::move(Excludes);
    Request.MaxDepth = std::move(Depth);
    Request.Long = Long;
    return Request;
}

// Compares the five values that Fields sets; the file system and link boxes are not covered and
// need their own checks.
void ExpectSameFields(const TFilterDialogRequest& A, const TFilterDialogRequest& B) {
    EXPECT_EQ(A.Kind, B.Kind);
    EXPECT_EQ(A.Names, B.Names);
    EXPECT_EQ(A.Excludes, B.Excludes);
    EXPECT_EQ(A.MaxDepth, B.MaxDepth);
    EXPECT_EQ(A.Long, B.Long);
}

class WindowListingOptionsTest : public testing::Test {
protected:
    // Size, time and UTC offset are fixed so that long lines don't depend on the machine. The tree
    // puts files one, two and three levels below /data, which lets depth limits and excluded
    // folders each cut off something different.
    WindowListingOptionsTest() : Memory(TMemoryFileSystem::TProfile::Posix), Fs(Memory) {
        setenv("LC_ALL", "C.UTF-8", 1);
        Memory.SetUtcOffsetMinutes(60);
        TMemoryEntryInfo Info;
        Info.Size = 42;
        Info.LastWriteTime = FileTimeFromUnix(1700000000, 0);
        for (const char* File : {"/data/a.jpg", "/data/.git/objects/o", "/data/src/deep/f.png", "/data/src/keep.txt",
                                 "/data/b.png", "/list.png"})
            Memory.AddFile(File, Info);
        Memory.SetCurrentDirectory("/");
    }
    // Runs before the members are destroyed, so a walk still using Fs or Memory is ended while
    // both exist.
    ~WindowListingOptionsTest() override { test::DeleteWithItsWalks(Form); }

    TMainWindow& Make(const TCommandLine& Options = {}) {
        Form = new TMainWindow(Options.Start, Fs);
        EXPECT_TRUE(test::WaitForListing(*Form));
        return *Form;
    }
    // The folder command on Folder, to its end: the lines it added.
    AnsiString ListFolder(TMainWindow& F, const AnsiString& Folder) {
        // The folder command appends to the editor, so the text after the old length is exactly
        // what this listing added.
        const std::size_t Before = F.Editor()->Text().size();
        Scope.Service.FolderAnswers = {Folder};
        F.ListFolder();
        EXPECT_TRUE(test::WaitForListing(F));
        return F.Editor()->Text().substr(Before);
    }

    test::TScriptedServiceScope Scope;
    // Must stay above Fs, which is constructed from it and is destroyed first.
    TMemoryFileSystem Memory;
    test::TCountingFileSystem Fs;
    QPointer<TMainWindow> Form;
};

TEST_F(WindowListingOptionsTest, TheDialogsChoiceListsWhatPrintWrites) {
    struct TCase {
        TFilterDialogRequest Answer;
        TCommandLine Same;
    };
    // These options are set directly, without the dialog, so they state independently what each
    // answer should mean. Depth text "0" goes with a MaxDepth left at its default, whereas "2"
    // stops above /data/src/deep/f.png, which is three levels down.
    TCommandLine Images, Pruned, Shallow, Long;
    Images.Start.Listing.Filter.SetNames({"*.jpg", "*.png"});
    Images.Start.Listing.Filter.Type = TEntryFilter::TType::File;
    Pruned.Start.Listing.Excludes = {".git", "deep"};
    Shallow.Start.Listing.MaxDepth = 2;
    Long.Start.Listing.Long = true;
    Long.Start.Listing.Excludes = {"src"};
    const TCase Cases[] = {
        {Fields(TKind::Files, "*.jpg;*.png", "", "0", false), Images},
        {Fields(TKind::All, "", ".git;deep", "0", false), Pruned},
        {Fields(TKind::All, "", "", "2", false), Shallow},
        {Fields(TKind::All, "", "src", "", false), Pruned},
        {Fields(TKind::All, "", "src", "0", true), Long},
    };
    TMainWindow& F = Make();
    for (TCase Case : Cases) {
        if (Case.Answer.MaxDepth.empty()) continue; // an empty depth is refused: see below
        Scope.Service.FilterAnswers = {Case.Answer};
        F.EditFilter();
        Case.Same.Start.Paths = {"/data"};
        // Fs keeps counting across cases, so this marks where the present case begins; earlier
        // cases opened .git quite properly.
        const std::size_t Opened = Fs.Opened().size();
        const AnsiString Printed = test::PrintedListing(Case.Same, Fs);
        EXPECT_EQ(ListFolder(F, "/data"), Printed) << Case.Answer.Names << Case.Answer.Excludes;
        // Nothing at or below an excluded folder was opened by either.
        if (Case.Answer.Excludes.find(".git") == AnsiString::npos) continue;
        // Covers the printed listing and the window's listing together, since both ran after the
        // mark. Searching for the folder's path also catches anything below it, such as
        // /data/.git/objects.
        const std::vector<AnsiString> Paths = Fs.Opened();
        for (std::size_t I = Opened; I < Paths.size(); ++I) EXPECT_EQ(Paths[I].find("/data/.git"), AnsiString::npos);
    }
}

// The two boxes reach the listing as -x and -L do, and the dialog starts from them.
TEST_F(WindowListingOptionsTest, TheFileSystemAndLinkBoxesListWhatPrintWrites) {
    Memory.AddLink("/data/ln", "src");
    // Puts src on another device than /data, so staying on one file system keeps the walk out of
    // it, even through the link ln.
    Memory.SetDevice("/data/src", 2);
    TMainWindow& F = Make();
    // The case with both boxes set comes last on purpose: the dialog opened after the loop must
    // start with both of them on.
    const std::pair<bool, bool> Cases[] = {{false, true}, {true, false}, {true, true}};
    for (const auto& [OneFileSystem, Follow] : Cases) {
        TFilterDialogRequest Answer = Fields(TKind::All, "", "", "0", false);
        Answer.OneFileSystem = OneFileSystem;
        Answer.FollowLinks = Follow;
        Scope.Service.FilterAnswers = {Answer};
        F.EditFilter();
        EXPECT_EQ(F.ListingOptions().OneFileSystem, OneFileSystem);
        EXPECT_EQ(F.ListingOptions().FollowLinks, Follow);
        TCommandLine Same;
        Same.Start.Listing.OneFileSystem = OneFileSystem;
        Same.Start.Listing.FollowLinks = Follow;
        Same.Start.Paths = {"/data"};
        const AnsiString Printed = test::PrintedListing(Same, Fs);
        EXPECT_EQ(ListFolder(F, "/data"), Printed) << OneFileSystem << Follow;
        // Equal texts alone could both ignore the boxes. keep.txt is reached through ln when links
        // are followed and src's other device is allowed, which is true of the first case alone.
        EXPECT_EQ(Printed.find("/data/ln/keep.txt") != AnsiString::npos, Follow && !OneFileSystem);
    }
    // Clearing the old requests makes index 0 the dialog opened next. No answer is queued, because
    // only the values it opens with matter here.
    Scope.Service.FilterRequests.clear();
    Scope.Service.FilterAnswers.clear();
    F.EditFilter();
    ASSERT_EQ(Scope.Service.FilterRequests.size(), 1u);
    EXPECT_TRUE(Scope.Service.FilterRequests[0].OneFileSystem);
    EXPECT_TRUE(Scope.Service.FilterRequests[0].FollowLinks);
}

TEST_F(WindowListingOptionsTest, TheDialogStartsWithTheCommandLinesValues) {
    TCommandLine Options;
    Options.Start.Listing.Filter.Type = TEntryFilter::TType::Folder;
    // The dialog has one field for names, so the two patterns must come back joined as s*;[.]*,
    // with the brackets untouched.
    Options.Start.Listing.Filter.SetNames({"s*", "[.]*"});
    Options.Start.Listing.Excludes = {"deep"};
    Options.Start.Listing.MaxDepth = 3;
    Options.Start.Listing.Long = true;
    Options.Start.Paths = {"/data"};
    TMainWindow& F = Make(Options);
    EXPECT_EQ(F.Editor()->Text(), test::PrintedListing(Options, Fs));
    F.EditFilter();
    ASSERT_EQ(Scope.Service.FilterRequests.size(), 1u);
    ExpectSameFields(Scope.Service.FilterRequests[0], Fields(TKind::Folders, "s*;[.]*", "deep", "3", true));
}

TEST_F(WindowListingOptionsTest, CancelAndRefusedFieldsChangeNothing) {
    TCommandLine Options;
    Options.Start.Listing.Excludes = {".git"};
    TMainWindow& F = Make(Options);
    // ListFolder returns just the added lines, so this stays comparable although the editor grows
    // with each round.
    const AnsiString Before = ListFolder(F, "/data");
    // In turn: an empty name after the semicolon, an unclosed bracket, a negative depth, a depth
    // that is no number, 2147483648, which is one more than a 32-bit int holds, and an empty
    // depth. Each also asks for files only, so a partly accepted answer would drop the folder
    // lines and show up in the listing.
    const TFilterDialogRequest Refused[] = {
        Fields(TKind::Files, "*.jpg;", "", "0", false),   Fields(TKind::Files, "", "[ab", "0", false),
        Fields(TKind::Files, "", "", "-1", false),        Fields(TKind::Files, "", "", "x", false),
        Fields(TKind::Files, "", "", "2147483648", true), Fields(TKind::Files, "", "", "", true),
    };
    for (const TFilterDialogRequest& Answer : Refused) {
        Scope.Service.FilterRequests.clear();
        Scope.Service.Messages.clear();
        // The refused fields, then Cancel on the dialog that opens again with them.
        Scope.Service.FilterAnswers = {Answer, std::nullopt};
        F.EditFilter();
        // One message for the refusal and none for the Cancel that follows.
        ASSERT_EQ(Scope.Service.Messages.size(), 1u) << Answer.Names << Answer.Excludes << Answer.MaxDepth;
        EXPECT_EQ(Scope.Service.Messages[0].Caption, "絞り込み");
        ASSERT_EQ(Scope.Service.FilterRequests.size(), 2u);
        // The dialog opens again with the refused text as typed, not with the values in force, so
        // the user can correct it.
        ExpectSameFields(Scope.Service.FilterRequests[1], Answer);
        EXPECT_EQ(ListFolder(F, "/data"), Before);
    }
    Scope.Service.FilterAnswers.clear();
    F.EditFilter();
    EXPECT_EQ(F.ListingOptions().Excludes, std::vector<AnsiString>{".git"});
    EXPECT_EQ(F.ListingOptions().Filter.Type, TEntryFilter::TType::Any);
    EXPECT_FALSE(F.ListingOptions().Long);
}

TEST_F(WindowListingOptionsTest, TheStatusBarSaysWhatWasLeftOutUntilTheNextCommand) {
    // One unreadable folder lies two levels down and the other directly below /data; the depth
    // limit at the end depends on this.
    Memory.SetUnreadable("/data/src/deep");
    Memory.AddFolder("/data/z");
    Memory.SetUnreadable("/data/z");
    TMainWindow& F = Make();
    ListFolder(F, "/data");
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "読めないフォルダー: 2 — /data/z");
    Scope.Service.FilterAnswers = {Fields(TKind::All, "*.jpg", ".git", "0", false)};
    Parts(F).FilterAction->trigger();
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "");
    Scope.Service.FolderAnswers = {"/data"};
    Parts(F).ListFolderAction->trigger();
    // Must be checked before the wait, because the filter command is disabled only while the
    // listing runs.
    EXPECT_FALSE(Parts(F).FilterAction->isEnabled());
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_TRUE(Parts(F).FilterAction->isEnabled());
    // The name pattern hides lines but doesn't stop the walk, so both unreadable folders are still
    // met. The panel counts them and names one.
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "絞り込み: *.jpg — 除外: .git — 読めないフォルダー: 2 — /data/z");
    // Any command that lists nothing will do here; it shows that the summary goes away without a
    // new listing.
    Parts(F).SelectAllAction->trigger();
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "");
    Scope.Service.FilterAnswers = {Fields(TKind::Files, "", "", "1", false)};
    F.EditFilter();
    ListFolder(F, "/data");
    // The new answer replaces the old filter whole, so the pattern and the exclusion are gone. At
    // depth 1 neither unreadable folder is opened, so that part is missing too.
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "種類: ファイルのみ — 深さの上限: 1");
}

} // namespace
} // namespace tv

// The sort-by command on text the user edited: relative lines are looked up below the folder
// they were listed from, lines that name no entry go last in name order, and the status bar
// says what was done.
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "ListingWait.h"
#include "testing/MemoryFileSystem.h"
#include "testing/ScriptedService.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

using TKey = TSortDialogRequest::TKey;

class WindowSortTest : public testing::Test {
protected:
    WindowSortTest() : Fs(TMemoryFileSystem::TProfile::Posix) {
        setenv("LC_ALL", "C.UTF-8", 1);
        auto Entry = [](std::uint64_t Size, std::int64_t Day) {
            TMemoryEntryInfo Info;
            Info.Size = Size;
            Info.LastWriteTime = FileTimeFromUnix(1700000000 + Day * 86400, 0);
            return Info;
        };
        Fs.AddFile("/data/a.txt", Entry(30, 3));
        Fs.AddFile("/data/b10.txt", Entry(10, 1));
        Fs.AddFile("/data/b2.txt", Entry(20, 2));
        Fs.AddFolder("/data/sub", Entry(4096, 5));
        // Beside the window's current folder, not below the listed one: a relative "c.txt"
        // must not be taken for it.
        Fs.AddFile("/c.txt", Entry(1, 0));
        Fs.AddFile("/other/z.txt", Entry(5, 4));
        Fs.SetCurrentDirectory("/");
    }
    ~WindowSortTest() override { test::DeleteWithItsWalks(Form); }

    test::TScriptedServiceScope Scope;
    TMemoryFileSystem Fs;
    QPointer<TMainWindow> Form;
};

TEST_F(WindowSortTest, EditedLinesSortByTheChosenKeyAndNonPathsGoLast) {
    Form = new TMainWindow(TListingStart{.Paths = {"/data"}, .Listing = {.Relative = true}}, Fs);
    TMainWindow& F = *Form;
    ASSERT_TRUE(test::WaitForListing(F));
    // The user's edits: a path typed in full, words, an empty line, and a relative name that
    // is no entry below /data.
    const AnsiString Edited = F.Editor()->Text() + "not a path\n/other/z.txt\n\nZeta words\nc.txt\n";
    struct TCase {
        TKey Key;
        bool Descending;
        AnsiString Lines;
        AnsiString Said;
    };
    const TCase Cases[] = {
        {TKey::Name, false, "/other/z.txt\na.txt\nb10.txt\nb2.txt\nc.txt\nnot a path\nsub\nZeta words\n",
         "並べ替え: 名前の昇順 — 8 行"},
        {TKey::Natural, false, "/other/z.txt\na.txt\nb2.txt\nb10.txt\nc.txt\nnot a path\nsub\nZeta words\n",
         "並べ替え: 自然順の昇順 — 8 行"},
        {TKey::Natural, true, "Zeta words\nsub\nnot a path\nc.txt\nb10.txt\nb2.txt\na.txt\n/other/z.txt\n",
         "並べ替え: 自然順の降順 — 8 行"},
        {TKey::Size, false, "/other/z.txt\nb10.txt\nb2.txt\na.txt\nsub\nc.txt\nnot a path\nZeta words\n",
         "並べ替え: サイズの昇順 — 8 行 (パスでない 3 行は最後)"},
        {TKey::Size, true, "sub\na.txt\nb2.txt\nb10.txt\n/other/z.txt\nc.txt\nnot a path\nZeta words\n",
         "並べ替え: サイズの降順 — 8 行 (パスでない 3 行は最後)"},
        {TKey::Time, false, "b10.txt\nb2.txt\na.txt\n/other/z.txt\nsub\nc.txt\nnot a path\nZeta words\n",
         "並べ替え: 更新日時の昇順 — 8 行 (パスでない 3 行は最後)"},
    };
    TSortDialogRequest Previous;
    for (const TCase& Case : Cases) {
        F.Editor()->SetText(Edited);
        Scope.Service.SortAnswers = {TSortDialogRequest{Case.Key, Case.Descending}};
        Parts(F).SortByAction->trigger();
        EXPECT_EQ(F.Editor()->Text(), Case.Lines) << static_cast<int>(Case.Key) << Case.Descending;
        EXPECT_EQ(Parts(F).StatusBar->PanelText(0), Case.Said);
        // The dialog opens on the last choice.
        ASSERT_FALSE(Scope.Service.SortRequests.empty());
        EXPECT_EQ(Scope.Service.SortRequests.back().Key, Previous.Key);
        EXPECT_EQ(Scope.Service.SortRequests.back().Descending, Previous.Descending);
        Previous = {Case.Key, Case.Descending};
    }
    // Cancel changes nothing.
    F.Editor()->SetText(Edited);
    Parts(F).SortByAction->trigger();
    EXPECT_EQ(F.Editor()->Text(), Edited);
}

TEST_F(WindowSortTest, TheCommandLinesKeySortsTheStartPaths) {
    Form = new TMainWindow(
        TListingStart{.Paths = {"/data", "/other"}, .Listing = {.Relative = true}, .Sort = true, .SortKey = TSortKey::Size,
                      .Reverse = true},
        Fs);
    ASSERT_TRUE(test::WaitForListing(*Form));
    EXPECT_EQ(Form->Editor()->Text(), "sub\na.txt\nb2.txt\nb10.txt\nz.txt\n");
}

TEST_F(WindowSortTest, TheFilterDialogsSizeAndTimeFieldsStartFromTheCommandLineAndAreChecked) {
    TListingStart Start;
    Start.Listing.Limits.MinSize = 10;
    Start.Listing.Limits.To = FileTimeFromUnix(1700000000 + 4 * 86400, 0);
    Form = new TMainWindow(Start, Fs);
    TMainWindow& F = *Form;
    TFilterDialogRequest Refused, Taken;
    Refused.MinSize = "+10k";
    Taken.MinSize = "20";
    Taken.MaxSize = "1ki";
    Taken.ChangedAfter = "1970-01-01";
    Scope.Service.FilterAnswers = {Refused, Taken};
    F.EditFilter();
    ASSERT_EQ(Scope.Service.FilterRequests.size(), 2u);
    EXPECT_EQ(Scope.Service.FilterRequests[0].MinSize, "10");
    EXPECT_EQ(Scope.Service.FilterRequests[0].MaxSize, "");
    EXPECT_EQ(Scope.Service.FilterRequests[0].ChangedBefore, FormatWhen(*Start.Listing.Limits.To));
    // The refused field is said, and the dialog opens again on what was typed.
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_NE(Scope.Service.Messages[0].Text.find("サイズの下限"), AnsiString::npos);
    EXPECT_EQ(Scope.Service.FilterRequests[1].MinSize, "+10k");
    Scope.Service.FolderAnswers = {"/data"};
    F.ListFolder();
    ASSERT_TRUE(test::WaitForListing(F));
    // Files of 20 to 1024 bytes; the 4096-byte folder is never listed with a size limit.
    EXPECT_EQ(F.Editor()->Text(), "/data/a.txt\n/data/b2.txt\n");
    EXPECT_EQ(F.ListingOptions().Limits.MaxSize, 1024u);
    EXPECT_FALSE(F.ListingOptions().Limits.To);
}

} // namespace
} // namespace tv

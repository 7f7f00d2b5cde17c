// The filter command, and what the status bar says about a listing that left things out.
#include "MainWindow.h"

#include "listing/ListingRules.h"
#include "base/DialogService.h"
#include "widgets/WindowDialogRequests.h"
#include "widgets/Translation.h"

namespace tv {

namespace {

using TKind = TFilterDialogRequest::TKind;

// The way back is TakeRequest: what is written here as text must be readable there, since
// confirming an unchanged dialog sends it through the parsers again. The path mode has no field,
// so it is not carried in the request.
TFilterDialogRequest RequestOf(const TListingOptions& Options) {
    TFilterDialogRequest Request;
    switch (Options.Filter.Type) {
    case TEntryFilter::TType::Any: Request.Kind = TKind::All; break;
    case TEntryFilter::TType::File: Request.Kind = TKind::Files; break;
    case TEntryFilter::TType::Folder: Request.Kind = TKind::Folders; break;
    }
    Request.Names = JoinPatterns(Options.Filter.Names());
    Request.Excludes = JoinPatterns(Options.Excludes);
    Request.MaxDepth = std::to_string(Options.MaxDepth);
    Request.Long = Options.Long;
    Request.OneFileSystem = Options.OneFileSystem;
    Request.FollowLinks = Options.FollowLinks;
    const TEntryLimits& Limits = Options.Limits;
    // The limits are optionals, so the tests ask whether a limit is set, not whether it is
    // nonzero: a lower limit of 0 still shows as "0". A size typed with a unit comes back as its
    // plain count of bytes.
    if (Limits.MinSize) Request.MinSize = std::to_string(*Limits.MinSize);
    if (Limits.MaxSize) Request.MaxSize = std::to_string(*Limits.MaxSize);
    // A span such as "2d" was turned into a fixed moment when it was accepted, so the reopened
    // dialog shows that moment and the limit doesn't move with the clock.
    if (Limits.From) Request.ChangedAfter = FormatWhen(*Limits.From);
    if (Limits.To) Request.ChangedBefore = FormatWhen(*Limits.To);
    return Request;
}

// The patterns of one field, or why they are refused.
bool TakePatterns(const AnsiString& Text, const AnsiString& Field, std::vector<AnsiString>& Patterns, AnsiString& Problem) {
    // Patterns is overwritten before the check and holds the refused patterns after a false
    // return, so callers pass a scratch list. The first faulty pattern ends the check.
    Patterns = SplitPatterns(Text);
    for (const AnsiString& Pattern : Patterns) {
        switch (CheckPattern(Pattern)) {
        case TPatternFault::None: break;
        case TPatternFault::Empty:
            Problem = FormatText(TrBytes("MainWindow", "%1に空のパターンがあります。パターンは「;」で区切って入力してください。"), {Field});
            return false;
        case TPatternFault::UnmatchedBracket:
            Problem = FormatText(TrBytes("MainWindow", "%1のパターン「%2」には「[」に対応する「]」がありません。"), {Field, Pattern});
            return false;
        }
    }
    return true;
}

// A size field: empty, or a size with no sign; Field names it in the problem.
bool TakeSize(const AnsiString& Text, const AnsiString& Field, std::optional<std::uint64_t>& Size, AnsiString& Problem) {
    // Cleared first, so that an empty field means no limit.
    Size.reset();
    if (Text.empty()) return true;
    AnsiString Why;
    // The field itself says which end is bounded, so "+10k" or "-10k" is refused before ParseSize
    // sees it. Reading Text[0] relies on the return for empty text above.
    const std::optional<TSizeBound> Bound = Text[0] == '+' || Text[0] == '-' ? std::nullopt : ParseSize(Text, Why);
    if (!Bound) {
        Problem = FormatText(TrBytes("MainWindow", "%1には 1000、10k、2mi のような大きさを入力してください (単位 b、k、m、g、t、ki、mi、gi、ti)。"),
                             {Field});
        return false;
    }
    Size = Bound->Bytes;
    return true;
}

// A time field: empty, a span back from now or a local date.
bool TakeTime(const AnsiString& Text, const AnsiString& Field, std::optional<TFileTime>& Time, AnsiString& Problem) {
    Time.reset();
    if (Text.empty()) return true;
    AnsiString Why;
    // The clock is read anew for each field: "2d" in one and "12h" in the other are counted back
    // from two slightly different moments.
    Time = ParseWhen(Text, FileTimeNow(), Why);
    if (!Time)
        Problem = FormatText(TrBytes("MainWindow", "%1には 2d、12h のような長さか、YYYY-MM-DD [HH:MM:SS] の日時を入力してください。"),
                             {Field});
    return Time.has_value();
}

// Options as the dialog's fields give them, the path mode kept; false with Problem set when
// a field can't be taken.
bool TakeRequest(const TFilterDialogRequest& Request, TListingOptions& Options, AnsiString& Problem) {
    // Everything is parsed into locals first, and Options is written only after the last check, so
    // a false return leaves it untouched. Problem names the first field refused, in the order of
    // the checks.
    std::vector<AnsiString> Names, Excludes;
    if (!TakePatterns(Request.Names, TrBytes("MainWindow", "名前", "the filter's field"), Names, Problem)) return false;
    if (!TakePatterns(Request.Excludes, TrBytes("MainWindow", "除外", "the filter's field"), Excludes, Problem)) return false;
    TEntryLimits Limits;
    if (!TakeSize(Request.MinSize, TrBytes("MainWindow", "サイズの下限"), Limits.MinSize, Problem)) return false;
    if (!TakeSize(Request.MaxSize, TrBytes("MainWindow", "サイズの上限"), Limits.MaxSize, Problem)) return false;
    if (!TakeTime(Request.ChangedAfter, TrBytes("MainWindow", "更新日時の始まり"), Limits.From, Problem)) return false;
    if (!TakeTime(Request.ChangedBefore, TrBytes("MainWindow", "更新日時の終わり"), Limits.To, Problem)) return false;
    const std::optional<int> Depth = ParseDepth(Request.MaxDepth);
    // Tests for a missing value, not for zero: a depth of 0 is accepted and means no limit.
    if (!Depth) {
        Problem = TrBytes("MainWindow", "深さの上限には 0 から 2147483647 までの整数を入力してください (0 = 無制限)。");
        return false;
    }
    switch (Request.Kind) {
    case TKind::All: Options.Filter.Type = TEntryFilter::TType::Any; break;
    case TKind::Files: Options.Filter.Type = TEntryFilter::TType::File; break;
    case TKind::Folders: Options.Filter.Type = TEntryFilter::TType::Folder; break;
    }
    Options.Filter.SetNames(std::move(Names));
    Options.Excludes = std::move(Excludes);
    Options.MaxDepth = *Depth;
    Options.Long = Request.Long;
    Options.OneFileSystem = Request.OneFileSystem;
    Options.FollowLinks = Request.FollowLinks;
    // The limits are replaced as a whole, so emptying a field removes the limit it held before.
    Options.Limits = Limits;
    return true;
}

void ShowProblem(const AnsiString& Problem) {
    TMessageRequest Message;
    Message.Caption = TrBytes("MainWindow", "絞り込み");
    Message.Text = Problem;
    Message.Type = TMsgDlgType::mtWarning;
    DialogService().MessageBox(Message);
}

} // namespace

// A field that can't be taken is said, and the dialog opens again with what was typed, so
// that nothing applies until every field is right or the user cancels.
void TMainWindow::EditFilter() {
    // ListingSummary reads FListing when a listing ends; a change during the run would make it
    // describe options that the listing didn't use.
    if (Listing()) return;
    TFilterDialogRequest Request = RequestOf(FListing);
    // Request is filled once, outside the loop, and the dialog edits it in place; refilling it on
    // each round would lose what was typed.
    while (WindowDialogService().ExecuteFilterDialog(Request)) {
        // Starting from a copy carries over the path mode, which TakeRequest doesn't set.
        TListingOptions Chosen = FListing;
        AnsiString Problem;
        if (TakeRequest(Request, Chosen, Problem)) {
            // Lines already in the editor stay as they are: the new options take effect when
            // StartListing next hands FListing to the background listing.
            FListing = std::move(Chosen);
            return;
        }
        ShowProblem(Problem);
    }
}

// Called when a listing ends, for panel 0. The result is empty when no name, type, exclusion,
// depth, size or time restriction is set and every folder could be read.
AnsiString TMainWindow::ListingSummary() const {
    std::vector<AnsiString> Parts;
    const TEntryFilter& Filter = FListing.Filter;
    if (Filter.NamePattern) Parts.push_back(FormatText(TrBytes("MainWindow", "絞り込み: %1"), {JoinPatterns(Filter.Names())}));
    if (Filter.Type == TEntryFilter::TType::File) Parts.push_back(TrBytes("MainWindow", "種類: ファイルのみ"));
    if (Filter.Type == TEntryFilter::TType::Folder) Parts.push_back(TrBytes("MainWindow", "種類: フォルダーのみ"));
    if (!FListing.Excludes.empty()) Parts.push_back(FormatText(TrBytes("MainWindow", "除外: %1"), {JoinPatterns(FListing.Excludes)}));
    if (FListing.MaxDepth > 0) Parts.push_back(FormatText(TrBytes("MainWindow", "深さの上限: %1"), {std::to_string(FListing.MaxDepth)}));
    const TEntryLimits& Limits = FListing.Limits;
    if (Limits.MinSize)
        Parts.push_back(FormatText(TrBytes("MainWindow", "サイズ: %1 バイト以上"), {std::to_string(*Limits.MinSize)}));
    if (Limits.MaxSize)
        Parts.push_back(FormatText(TrBytes("MainWindow", "サイズ: %1 バイト以下"), {std::to_string(*Limits.MaxSize)}));
    if (Limits.From) Parts.push_back(FormatText(TrBytes("MainWindow", "更新日時: %1 から"), {FormatWhen(*Limits.From)}));
    if (Limits.To) Parts.push_back(FormatText(TrBytes("MainWindow", "更新日時: %1 まで"), {FormatWhen(*Limits.To)}));
    // The count covers all unreadable folders, but only the first is named; a count of 0 adds no
    // part.
    if (const int Unreadable = BackgroundListing->UnreadableFolders())
        Parts.push_back(FormatText(TrBytes("MainWindow", "読めないフォルダー: %1 — %2"),
                                    {std::to_string(Unreadable), BackgroundListing->FirstUnreadableFolder()}));
    AnsiString Text;
    // No part is empty, so Text is empty only before the first one and the separator stands just
    // between parts: a files-only filter with depth 2 gives "種類: ファイルのみ — 深さの上限: 2".
    for (const AnsiString& Part : Parts) Text += (Text.empty() ? "" : " — ") + Part;
    return Text;
}

// Runs before each menu or tool button command, so that an old summary doesn't outlive the listing
// it describes.
void TMainWindow::ForgetListingSummary() {
    if (FListingSummary.empty()) return;
    // The panel may be showing a hint by now, which must stay; only the summary itself is wiped.
    // The stored text goes in either case, or the next empty status tip would bring it back.
    if (StatusBar->PanelText(0) == FListingSummary) StatusBar->SetPanelText(0, AnsiString());
    FListingSummary.clear();
}

} // namespace tv

// The filter command, and what the status bar says about a listing that left things out.
#include "MainWindow.h"

#include "listing/ListingRules.h"
#include "base/DialogService.h"
#include "widgets/FilterDialogRequest.h"
#include "widgets/Translation.h"

namespace tv {

namespace {

using TKind = TFilterDialogRequest::TKind;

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
    return Request;
}

// The patterns of one field, or why they are refused.
bool TakePatterns(const AnsiString& Text, const AnsiString& Field, std::vector<AnsiString>& Patterns, AnsiString& Problem) {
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

// Options as the dialog's fields give them, the path mode kept; false with Problem set when
// a field can't be taken.
bool TakeRequest(const TFilterDialogRequest& Request, TListingOptions& Options, AnsiString& Problem) {
    std::vector<AnsiString> Names, Excludes;
    if (!TakePatterns(Request.Names, TrBytes("MainWindow", "名前", "the filter's field"), Names, Problem)) return false;
    if (!TakePatterns(Request.Excludes, TrBytes("MainWindow", "除外", "the filter's field"), Excludes, Problem)) return false;
    const std::optional<int> Depth = ParseDepth(Request.MaxDepth);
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
    if (Listing()) return;
    TFilterDialogRequest Request = RequestOf(FListing);
    while (FilterDialogService().ExecuteFilterDialog(Request)) {
        TListingOptions Chosen = FListing;
        AnsiString Problem;
        if (TakeRequest(Request, Chosen, Problem)) {
            FListing = std::move(Chosen);
            return;
        }
        ShowProblem(Problem);
    }
}

AnsiString TMainWindow::ListingSummary() const {
    std::vector<AnsiString> Parts;
    const TEntryFilter& Filter = FListing.Filter;
    if (Filter.NamePattern) Parts.push_back(FormatText(TrBytes("MainWindow", "絞り込み: %1"), {JoinPatterns(Filter.Names())}));
    if (Filter.Type == TEntryFilter::TType::File) Parts.push_back(TrBytes("MainWindow", "種類: ファイルのみ"));
    if (Filter.Type == TEntryFilter::TType::Folder) Parts.push_back(TrBytes("MainWindow", "種類: フォルダーのみ"));
    if (!FListing.Excludes.empty()) Parts.push_back(FormatText(TrBytes("MainWindow", "除外: %1"), {JoinPatterns(FListing.Excludes)}));
    if (FListing.MaxDepth > 0) Parts.push_back(FormatText(TrBytes("MainWindow", "深さの上限: %1"), {std::to_string(FListing.MaxDepth)}));
    if (const int Unreadable = BackgroundListing->UnreadableFolders())
        Parts.push_back(FormatText(TrBytes("MainWindow", "読めないフォルダー: %1 — %2"),
                                    {std::to_string(Unreadable), BackgroundListing->FirstUnreadableFolder()}));
    AnsiString Text;
    for (const AnsiString& Part : Parts) Text += (Text.empty() ? "" : " — ") + Part;
    return Text;
}

void TMainWindow::ForgetListingSummary() {
    if (FListingSummary.empty()) return;
    if (StatusBar->PanelText(0) == FListingSummary) StatusBar->SetPanelText(0, AnsiString());
    FListingSummary.clear();
}

} // namespace tv

// The sort-by command: the lines ordered by name, natural order, size or time, as the
// user chose in its dialog.
#include "MainWindow.h"

#include "listing/ListingRules.h"
#include "listing/SortKeys.h"
#include "text/TextLines.h"
#include "widgets/Translation.h"
#include "widgets/WindowDialogRequests.h"

namespace tv {

namespace {

using TKey = TSortDialogRequest::TKey;

TSortKey SortKeyOf(TKey Key) {
    switch (Key) {
    case TKey::Name: return TSortKey::Name;
    case TKey::Natural: return TSortKey::Natural;
    case TKey::Size: return TSortKey::Size;
    case TKey::Time: return TSortKey::Time;
    }
    return TSortKey::Name;
}

AnsiString KeyCaption(TSortKey Key) {
    switch (Key) {
    case TSortKey::Name: break;
    case TSortKey::Natural: return TrBytes("MainWindow", "自然順", "sort key");
    case TSortKey::Size: return TrBytes("MainWindow", "サイズ", "sort key");
    case TSortKey::Time: return TrBytes("MainWindow", "更新日時", "sort key");
    }
    return TrBytes("MainWindow", "名前", "sort key");
}

} // namespace

void TMainWindow::ChooseSortOrder() {
    if (Listing()) return;
    if (!WindowDialogService().ExecuteSortDialog(FSortChoice)) return;
    SortLinesBy(SortKeyOf(FSortChoice.Key), FSortChoice.Descending);
}

// The entry a line names: an absolute path as it is; a relative one below the paths listed
// so far, the latest first, as the lines came from them (a file listed names nothing below).
std::optional<TFindMetadata> TMainWindow::EntryOfLine(std::string_view Line) {
    if (Line.empty()) return std::nullopt;
    const AnsiString Path(Line);
    if (Path[0] == FFileSystem.PathDelimiter()) return LookUpEntry(FFileSystem, Path);
    for (auto Folder = FListedFolders.rbegin(); Folder != FListedFolders.rend(); ++Folder)
        if (std::optional<TFindMetadata> Found = LookUpEntry(FFileSystem, *Folder + FFileSystem.PathDelimiter() + Path))
            return Found;
    return std::nullopt;
}

// Lines are text the user may have edited: for size and time each is looked up, and one
// that names no entry goes last, in name order. Empty lines go, as with the sort command.
void TMainWindow::SortLinesBy(TSortKey Key, bool Reverse) {
    const AnsiString Text(FEditor->Bytes());
    std::vector<std::string_view> Lines;
    for (std::string_view Line : SplitLineViews(Text))
        if (!Line.empty()) Lines.push_back(Line);
    std::vector<std::optional<std::uint64_t>> Values(SortKeyNeedsEntry(Key) ? Lines.size() : 0);
    std::size_t NotPaths = 0;
    for (std::size_t I = 0; I < Values.size(); ++I) {
        if (const std::optional<TFindMetadata> Entry = EntryOfLine(Lines[I])) Values[I] = SortValue(Key, *Entry);
        if (!Values[I]) ++NotPaths;
    }
    const std::vector<std::uint32_t> Order = SortOrder(Lines, Key, Values, Reverse, FSortedLines.Collation());
    FEditor->Clear();
    AnsiString Line;
    for (std::uint32_t I : Order) FEditor->Append(Line.assign(Lines[I]));
    AnsiString Said = FormatText(Reverse ? TrBytes("MainWindow", "並べ替え: %1の降順 — %2 行")
                                         : TrBytes("MainWindow", "並べ替え: %1の昇順 — %2 行"),
                                 {KeyCaption(Key), std::to_string(Lines.size())});
    if (NotPaths > 0) Said += FormatText(TrBytes("MainWindow", " (パスでない %1 行は最後)"), {std::to_string(NotPaths)});
    StatusBar->SetPanelText(0, Said);
}

} // namespace tv

// The sort-by command: the lines ordered by name, natural order, size or time, as the
// user chose in its dialog.
#include "MainWindow.h"

#include "listing/ListingRules.h"
#include "listing/SortKeys.h"
#include "base/DialogService.h"
#include "text/TextLines.h"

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

const char* KeyCaption(TSortKey Key) {
    switch (Key) {
    case TSortKey::Name: return "名前";
    case TSortKey::Natural: return "自然順";
    case TSortKey::Size: return "サイズ";
    case TSortKey::Time: return "更新日時";
    }
    return "名前";
}

} // namespace

void TMainWindow::ChooseSortOrder() {
    if (Listing()) return;
    if (!DialogService().ExecuteSortDialog(FSortChoice)) return;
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
        const std::optional<TFindMetadata> Entry = EntryOfLine(Lines[I]);
        if (Entry && Key == TSortKey::Size) Values[I] = Entry->Size;
        else if (Entry && Entry->LastWriteTime != 0) Values[I] = Entry->LastWriteTime;
        if (!Values[I]) ++NotPaths;
    }
    const std::vector<std::uint32_t> Order = SortOrder(Lines, Key, Values, Reverse, FSortedLines.Collation());
    FEditor->Clear();
    AnsiString Line;
    for (std::uint32_t I : Order) FEditor->Append(Line.assign(Lines[I]));
    AnsiString Said = "並べ替え: " + AnsiString(KeyCaption(Key)) + (Reverse ? "の降順" : "の昇順") + " — " +
                      std::to_string(Lines.size()) + " 行";
    if (NotPaths > 0) Said += " (パスでない " + std::to_string(NotPaths) + " 行は最後)";
    StatusBar->SetPanelText(0, Said);
}

} // namespace tv

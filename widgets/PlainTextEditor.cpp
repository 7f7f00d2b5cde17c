#include "PlainTextEditor.h"

#include "Application.h"
#include "ScintillaView.h"
#include "Translation.h"
#include "QtDialogService.h"
#include "base/DialogService.h"
#include "base/HugePageBlocks.h"
#include "text/TextLines.h"

#include <QClipboard>
#include <QGuiApplication>


#include <algorithm>
#include <cstring>

namespace tv {

namespace {

using Sci = QsciScintillaBase;

// Lines reach Scintilla in chunks of about this size: each hand-over costs a little
// bookkeeping, so a long listing costs a few hundred of them instead of one per line.
constexpr size_t ChunkBytes = 1 << 20;
// The first growth of the buffer: small listings then grow only once.
constexpr std::int64_t MinAllocation = 4 << 20;
// How much a buffer that grows where it stands grows by: all of it is fresh memory that
// Scintilla clears, on the GUI thread, so it is kept to a few milliseconds' worth.
constexpr std::int64_t GrowthStep = 16 << 20;

// Whether the text's buffer grows where it stands in this process: unknown until its first
// growth in place has been seen to keep the text and its place.
enum class TInPlace { Unknown, Works, Fails };
TInPlace GInPlace = TInPlace::Unknown;
// The longest text that the check copies.
constexpr std::int64_t CheckedGrowthBytes = 64 << 20;

} // namespace

TPlainTextEditor::TPlainTextEditor(QWidget* Parent) {
    FView = new TScintillaView(Parent);
    // A document without styles: nothing here is ever styled, and it halves the memory.
    const long Doc = FView->Send(Sci::SCI_CREATEDOCUMENT, 0,
                                 Sci::SC_DOCUMENTOPTION_STYLES_NONE | Sci::SC_DOCUMENTOPTION_TEXT_LARGE);
    FView->Send(Sci::SCI_SETDOCPOINTER, 0, Doc);
    FView->Send(Sci::SCI_RELEASEDOCUMENT, 0, Doc);
    FView->Send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    FView->Send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
    // Insert and delete notifications make QScintilla count characters from the start of the
    // document for every edit; only the cheap "before" ones are kept, as the change signal.
    FView->Send(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    for (unsigned long Margin = 0; Margin < 5; ++Margin)
        FView->Send(Sci::SCI_SETMARGINWIDTHN, Margin, 0);
    FView->setWrapMode(QsciScintilla::WrapNone);
    ResetScrollWidth();
    FView->Send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    FView->setContextMenuPolicy(Qt::NoContextMenu);
    FView->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    FView->setFrameShape(QFrame::StyledPanel);
    FView->OnBeforeEvent = [this] { Flush(); };
    FView->OnAfterEvent = [this] { AfterUserEvent(); };
}

TPlainTextEditor::~TPlainTextEditor() {
    if (FView) {
        FView->OnBeforeEvent = nullptr;
        FView->OnAfterEvent = nullptr;
        delete FView.data();
    }
    // Closed while lines were coming, it leaves nothing kept for them.
    if (FMoreLinesComing) LetKeptBigBlockGo();
}

// Scintilla only ever widens the scroll width to the longest line it has drawn; when the
// text is cleared or replaced it starts again from nothing, so no stale bar stays.
void TPlainTextEditor::ResetScrollWidth() { FView->Send(Sci::SCI_SETSCROLLWIDTH, 1); }

QWidget* TPlainTextEditor::Widget() const { return FView; }

TScintillaView* TPlainTextEditor::View() const { return FView; }

std::string_view TPlainTextEditor::RangeView(std::int64_t Start, std::int64_t End) const {
    if (End <= Start) return {};
    const auto* Bytes = reinterpret_cast<const char*>(FView->Send(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(Start), static_cast<long>(End - Start)));
    return {Bytes, static_cast<size_t>(End - Start)};
}

AnsiString TPlainTextEditor::Range(std::int64_t Start, std::int64_t End) const { return AnsiString(RangeView(Start, End)); }

std::int64_t TPlainTextEditor::DocLength() const { return FView->Send(Sci::SCI_GETLENGTH); }

std::int64_t TPlainTextEditor::TextLength() const {
    if (!FPending.empty()) return FBaseLength + static_cast<std::int64_t>(FPending.size());
    return DocLength();
}

bool TPlainTextEditor::EndsWithBreak() const {
    if (!FPending.empty()) return IsLineBreak(FPending.back());
    const std::int64_t Length = DocLength();
    if (Length == 0) return false;
    const long Last = FView->Send(Sci::SCI_GETCHARAT, static_cast<unsigned long>(Length - 1));
    return IsLineBreak(static_cast<char>(Last));
}

void TPlainTextEditor::Queue(const char* Data, size_t Size) {
    FPendingBreaks.Add(std::string_view(Data, Size));
    FPending.append(Data, Size);
}

// The break that Append writes: it is known to be one line end, or one that completes a
// CR LF, so it needs no scan.
void TPlainTextEditor::QueueLineBreak() {
    if (FLineBreak == "\n") {
        FPendingBreaks.AddLF();
        FPending.push_back('\n');
    } else {
        Queue(FLineBreak.data(), FLineBreak.size());
    }
}

void TPlainTextEditor::Append(std::string_view Line) {
    const std::int64_t Length = TextLength();
    const bool BreakFirst = Length > 0 && !EndsWithBreak();
    const std::int64_t Adding =
        static_cast<std::int64_t>(Line.size() + FLineBreak.size() * (BreakFirst ? 2 : 1));
    if (Length + Adding > FCapacity) throw Exception(TrBytes("PlainTextEditor", InsertErrorMessage));
    if (FPending.empty()) {
        FBaseLength = Length;
        FBaseLines = FView->Send(Sci::SCI_GETLINECOUNT);
        FPendingBreaks.Reset(Length > 0 && FView->Send(Sci::SCI_GETCHARAT,
                                                       static_cast<unsigned long>(Length - 1)) == '\r');
        // A chunk handed over at once is scrolled to only when the event loop comes round:
        // until then the end is out of view because of our own append, not the user.
        const bool ScrollOwed = FFlushLater.Pending() && FScrollToEnd;
        FHeldSelection.reset();
        FScrollToEnd = true;
        if (FMoreLinesComing) {
            const TSelection Now = Selection();
            if (Now.Anchor != Length || Now.Caret != Length) FHeldSelection = Now;
            FScrollToEnd = !FHeldSelection && (ScrollOwed || EndInView());
        }
    }
    if (BreakFirst) QueueLineBreak();
    Queue(Line.data(), Line.size());
    QueueLineBreak();
    if (FPending.size() >= ChunkBytes)
        Flush();
    else
        FFlushLater.Request(FView);
    FModified = true;
    Changed();
}

// Whatever is still queued when the command returns to the event loop goes in at once, so
// the window shows it and the caret is scrolled to the end as after each append.
void TPlainTextEditor::FlushAndScroll() {
    const bool Scroll = FScrollToEnd;
    Flush();
    if (Scroll) ScrollCaret();
}

void TPlainTextEditor::Flush() {
    if (FPending.empty()) return;
    const TScintillaView::TOwnEdit OwnEdit(*FView);
    const std::int64_t Needed = DocLength() + static_cast<std::int64_t>(FPending.size());
    // Scintilla grows its buffer itself when the text would fill it to the last byte.
    if (Needed >= FAllocated) Grow(Needed);
    // A listing is not undoable: it would double the memory of a large one. The history
    // before it is dropped, since its positions would no longer describe the text.
    FView->Send(Sci::SCI_SETUNDOCOLLECTION, 0);
    if (FReadOnly) FView->Send(Sci::SCI_SETREADONLY, 0);
    {
        // The line index grows by copying itself: while lines keep coming, into a block whose
        // room is ready.
        const TBigBlocksKept Kept(FMoreLinesComing);
        FView->SendText(Sci::SCI_APPENDTEXT, FPending.size(), FPending.data());
    }
    if (FReadOnly) FView->Send(Sci::SCI_SETREADONLY, 1);
    FView->Send(Sci::SCI_SETUNDOCOLLECTION, 1);
    FView->Send(Sci::SCI_EMPTYUNDOBUFFER);
    if (!FHeldSelection) FView->Send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(Needed));
    FPending.clear();
    if (FPending.capacity() > 2 * ChunkBytes) FPending.shrink_to_fit();
    FPendingBreaks.Reset();
}

const void* TPlainTextEditor::Buffer() const { return FView->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER); }

bool TPlainTextEditor::GrowsInPlace(std::int64_t Bytes) const {
    if (GInPlace == TInPlace::Fails) return false;
    // The first growth in place is checked against a copy of the text, which a long
    // listing reaches while the text is still short; a long text that comes first waits.
    if (GInPlace == TInPlace::Unknown && DocLength() > CheckedGrowthBytes) return false;
    return BigBlockCanGrow(Buffer(), static_cast<std::size_t>(Bytes));
}

// A growth that copies the text touches each page of the new buffer (Scintilla clears its
// gap) and costs as much as the buffer is big, so such a buffer is doubled: a long listing
// grows a few times in all. One that grows where it stands costs only what it adds, so it
// grows by a step, and a long listing stands the window still for no longer than a short one.
void TPlainTextEditor::Grow(std::int64_t Needed) {
    const std::int64_t Stepped = Needed + GrowthStep;
    if (!GrowsInPlace(Stepped)) {
        Allocate(std::max<std::int64_t>(2 * Needed, MinAllocation));
        return;
    }
    AllocateInPlace(Stepped);
    // A text that has grown by steps goes on growing: the room of the next step is faulted in
    // meanwhile, off this thread.
    if (GInPlace != TInPlace::Fails)
        PrepareBigBlockGrowth(Buffer(), static_cast<std::size_t>(FAllocated + GrowthStep));
}

// Unless InPlace, the buffer moves: into a block that can later grow where it stands, where
// the program can and such growth has not been seen to fail. A growth in place is begun only
// when asked for, or where the old block could not take it, since only one asked for is checked.
void TPlainTextEditor::Allocate(std::int64_t Bytes, bool InPlace) {
    FAllocated = Bytes;
    const void* Old = Buffer();
    const auto Size = static_cast<std::size_t>(Bytes);
    std::optional<TBigBlockGrowth> Growth;
    if (InPlace || (GInPlace != TInPlace::Fails && !BigBlockCanGrow(Old, Size)))
        Growth.emplace(Old, Size, static_cast<std::size_t>(FCapacity + 2 * GrowthStep));
    FView->Send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(FAllocated));
}

// The first growth in place of the process is checked: a Scintilla that grew its buffer in
// another way than copying the old one into the new would lose the text, which is then put
// back, and buffers grow by copying from then on.
void TPlainTextEditor::AllocateInPlace(std::int64_t Bytes) {
    const void* Before = Buffer();
    const bool Check = GInPlace == TInPlace::Unknown;
    const AnsiString Kept = Check ? AnsiString(RangeView(0, DocLength())) : AnsiString();
    Allocate(Bytes, true);
    const bool Stayed = Buffer() == Before;
    if (!Check) {
        if (!Stayed) GInPlace = TInPlace::Fails;
        return;
    }
    const bool TextKept = RangeView(0, DocLength()) == Kept;
    GInPlace = Stayed && TextKept ? TInPlace::Works : TInPlace::Fails;
    if (TextKept) return;
    FView->Send(Sci::SCI_CLEARALL);
    FView->SendText(Sci::SCI_APPENDTEXT, Kept.size(), Kept.data());
}

void TPlainTextEditor::SetMoreLinesComing(bool Value) {
    FMoreLinesComing = Value;
    if (!Value) LetKeptBigBlockGo();
}

void TPlainTextEditor::Reserve(std::int64_t Bytes) {
    // Growing where it stands, the buffer needs no guess, and a big one at once would be
    // one long stand-still.
    if (Bytes <= FAllocated || GrowsInPlace(FAllocated + GrowthStep)) return;
    // A growth costs as much as the new buffer is big (Scintilla copies the text and clears
    // the rest), so the guess is taken once and whole, or not at all. An early guess may
    // be far off: until it is at most eight times the present text the buffer grows as
    // the text needs, by doubling.
    // A guess that keeps rising with the text would otherwise grow the buffer by a little
    // at every batch, so each growth at least doubles it, as the text's own growth does.
    const std::int64_t Whole = std::min(std::max(Bytes + Bytes / 4, 2 * FAllocated), FCapacity);
    if (Whole > 8 * std::max<std::int64_t>(TextLength(), MinAllocation)) return;
    Allocate(Whole);
}

int TPlainTextEditor::LineCount() const {
    const std::int64_t Length = TextLength();
    if (Length == 0) return 0;
    const std::int64_t Starts =
        (FPending.empty() ? FView->Send(Sci::SCI_GETLINECOUNT) : FBaseLines) + FPendingBreaks.Ends;
    return static_cast<int>(EndsWithBreak() ? Starts - 1 : Starts);
}

int TPlainTextEditor::LineFromChar(std::int64_t Position) {
    if (!FPending.empty() && Position >= TextLength()) return static_cast<int>(FBaseLines - 1 + FPendingBreaks.Ends);
    if (!FPending.empty() && Position > FBaseLength) Flush();
    return static_cast<int>(FView->Send(Sci::SCI_LINEFROMPOSITION,
                                        static_cast<unsigned long>(std::max<std::int64_t>(0, Position))));
}

std::string_view TPlainTextEditor::Bytes() {
    Flush();
    const std::int64_t Length = DocLength();
    if (Length == 0) return {};
    const char* Data = static_cast<const char*>(FView->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return {Data, static_cast<size_t>(Length)};
}

AnsiString TPlainTextEditor::Text() {
    Flush();
    const std::int64_t Length = DocLength();
    AnsiString Result(static_cast<size_t>(Length), '\0');
    if (Length > 0) {
        const char* Bytes =
            static_cast<const char*>(FView->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
        std::memcpy(Result.data(), Bytes, static_cast<size_t>(Length));
    }
    return Result;
}

void TPlainTextEditor::SetText(const AnsiString& Value) {
    FPending.clear();
    FPendingBreaks.Reset();
    {
        const TScintillaView::TOwnEdit OwnEdit(*FView);
        FView->Send(Sci::SCI_SETUNDOCOLLECTION, 0);
        FView->Send(Sci::SCI_CLEARALL);
        if (!Value.empty()) FView->SendText(Sci::SCI_APPENDTEXT, Value.size(), Value.data());
        FView->Send(Sci::SCI_SETUNDOCOLLECTION, 1);
        FView->Send(Sci::SCI_EMPTYUNDOBUFFER);
        FView->Send(Sci::SCI_SETEMPTYSELECTION, 0);
        ResetScrollWidth();
    }
    FModified = true;
    Changed();
}

void TPlainTextEditor::Clear() {
    FPending.clear();
    FPendingBreaks.Reset();
    {
        const TScintillaView::TOwnEdit OwnEdit(*FView);
        FView->Send(Sci::SCI_CLEARALL);
        FView->Send(Sci::SCI_EMPTYUNDOBUFFER);
        ResetScrollWidth();
    }
    FModified = false;
    Changed();
}

TPlainTextEditor::TSelection TPlainTextEditor::Selection() const {
    if (!FPending.empty()) {
        if (FHeldSelection) return *FHeldSelection;
        const std::int64_t End = TextLength();
        return {End, End};
    }
    return {FView->Send(Sci::SCI_GETANCHOR), FView->Send(Sci::SCI_GETCURRENTPOS)};
}

std::int64_t TPlainTextEditor::SelStart() const {
    const TSelection S = Selection();
    return std::min(S.Anchor, S.Caret);
}

std::int64_t TPlainTextEditor::SelLength() const {
    const TSelection S = Selection();
    return S.Anchor > S.Caret ? S.Anchor - S.Caret : S.Caret - S.Anchor;
}

void TPlainTextEditor::SetSelection(std::int64_t Anchor, std::int64_t Caret) {
    Flush();
    const std::int64_t Length = DocLength();
    Anchor = std::clamp<std::int64_t>(Anchor, 0, Length);
    Caret = std::clamp<std::int64_t>(Caret, 0, Length);
    FView->Send(Sci::SCI_SETSEL, static_cast<unsigned long>(Anchor), static_cast<long>(Caret));
    SelectionMoved();
}

void TPlainTextEditor::SetSelStart(std::int64_t Value) { SetSelection(Value, Value); }

void TPlainTextEditor::SetSelLength(std::int64_t Value) {
    const std::int64_t Start = SelStart();
    SetSelection(Start, Start + std::max<std::int64_t>(0, Value));
}

AnsiString TPlainTextEditor::SelText() {
    Flush();
    const std::int64_t Start = SelStart();
    const std::int64_t Length = SelLength();
    return Range(Start, Start + Length);
}

void TPlainTextEditor::ReplaceRange(std::int64_t Start, std::int64_t End, const AnsiString& Value) {
    if (FReadOnly) return;
    {
        const TScintillaView::TOwnEdit OwnEdit(*FView);
        FView->Send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(Start), static_cast<long>(End));
        FView->SendText(Sci::SCI_REPLACETARGET, Value.size(), Value.data());
        const std::int64_t Caret = Start + static_cast<std::int64_t>(Value.size());
        FView->Send(Sci::SCI_SETSEL, static_cast<unsigned long>(Caret), static_cast<long>(Caret));
    }
    FModified = true;
    Changed();
}

void TPlainTextEditor::SetSelText(const AnsiString& Value) {
    Flush();
    const std::int64_t Start = SelStart();
    const std::int64_t Length = SelLength();
    if (Length == 0 && Value.empty()) return;
    ReplaceRange(Start, Start + Length, Value);
}

void TPlainTextEditor::SelectAll() {
    Flush();
    const std::int64_t Length = DocLength();
    if (FView->Send(Sci::SCI_GETSELECTIONMODE) != Sci::SC_SEL_STREAM || Length == 0) {
        SetSelection(0, Length);
        return;
    }
    // QScintilla makes every selection the X11 selection at once, through a UTF-16 copy of
    // it: for all of a long list that is seconds. This selection is offered as its bytes.
    FView->Send(Sci::SCI_SETSELECTION, static_cast<unsigned long>(Length), 0);
    FView->Send(Sci::SCI_SCROLLCARET);
    if (QClipboard* Clipboard = QGuiApplication::clipboard(); Clipboard->supportsSelection())
        Clipboard->setMimeData(PlainTextMimeData(RangeView(0, Length)), QClipboard::Selection);
    SelectionMoved();
}

void TPlainTextEditor::ClearSelection() {
    if (SelLength() == 0) return;
    SetSelText(AnsiString());
}

void TPlainTextEditor::ScrollCaret() {
    Flush();
    FView->Send(Sci::SCI_SCROLLCARET);
}

// The selected bytes, without a copy; valid until the text next changes.
std::string_view TPlainTextEditor::SelBytes() {
    Flush();
    const std::int64_t Start = SelStart();
    return RangeView(Start, Start + SelLength());
}

void TPlainTextEditor::CopyToClipboard() {
    if (SelLength() == 0) return;
    DialogService().SetClipboardText(SelBytes());
}

void TPlainTextEditor::CutToClipboard() {
    if (SelLength() == 0) return;
    DialogService().SetClipboardText(SelBytes());
    SetSelText(AnsiString());
}

void TPlainTextEditor::PasteFromClipboard() {
    if (!DialogService().ClipboardHasText()) return;
    SetSelText(DialogService().ClipboardText());
}

void TPlainTextEditor::Undo() {
    Flush();
    if (FReadOnly || !CanUndo()) return;
    {
        const TScintillaView::TOwnEdit OwnEdit(*FView);
        FView->Send(Sci::SCI_UNDO);
    }
    FModified = true;
    Changed();
}

bool TPlainTextEditor::CanUndo() {
    Flush();
    return FView->Send(Sci::SCI_CANUNDO) != 0;
}

void TPlainTextEditor::SetLineBreak(const AnsiString& Value) {
    FLineBreak = Value;
    FView->Send(Sci::SCI_SETEOLMODE, Value == "\r\n" ? Sci::SC_EOL_CRLF : Sci::SC_EOL_LF);
}

void TPlainTextEditor::SetReadOnly(bool Value) {
    FReadOnly = Value;
    FView->Send(Sci::SCI_SETREADONLY, Value ? 1 : 0);
}

// Whether the last line is on screen: appending then keeps the end in view, as a log
// window follows its tail.
bool TPlainTextEditor::EndInView() const {
    const long First = FView->Send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long OnScreen = FView->Send(Sci::SCI_LINESONSCREEN);
    const long Lines = FView->Send(Sci::SCI_GETLINECOUNT);
    return First + OnScreen >= Lines - 1;
}

void TPlainTextEditor::SetFocus() { FView->setFocus(Qt::OtherFocusReason); }

void TPlainTextEditor::Changed() {
    FLastSelection = Selection();
    DoChange();
    DoSelectionChange();
}

void TPlainTextEditor::SelectionMoved() {
    const TSelection Now = Selection();
    if (!(Now != FLastSelection)) return;
    FLastSelection = Now;
    DoSelectionChange();
}

void TPlainTextEditor::AfterUserEvent() {
    // While an input method composes, its preedit text is not the user's text yet.
    if (FView->Composing()) return;
    Application().Guard([&] {
        if (FView->ChangePending()) {
            FView->SetChangePending(false);
            FModified = true;
            Changed();
        } else {
            SelectionMoved();
        }
    });
}

void TPlainTextEditor::DoChange() {
    if (OnChange) OnChange(this);
}

void TPlainTextEditor::DoSelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
}

} // namespace tv

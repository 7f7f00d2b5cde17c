// The editor control: a plain-text QScintilla that stays fast at any size. Positions count
// bytes; the text is kept byte for byte.
#pragma once

#include "base/Classes.h"
#include "text/TextLines.h"
#include "widgets/DeferredCall.h"

#include <QPointer>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace tv {

class TScintillaView;

// Owned outright by its window; still the Sender of its events.
class TPlainTextEditor : public TObject {
public:
    // The most bytes the editor holds (just under 2 GiB); appending beyond it fails.
    static constexpr std::int64_t DefaultCapacity = 0x7FFFFFF0;
    static constexpr const char* InsertErrorMessage = QT_TRANSLATE_NOOP("PlainTextEditor", "RichEdit での行の挿入エラー");

    explicit TPlainTextEditor(QWidget* Parent);
    ~TPlainTextEditor() override;
    AnsiString ClassName() const override { return "TPlainTextEditor"; }

    QWidget* Widget() const;
    TScintillaView* View() const;

    // Lines: the text split at its line breaks; an empty last line is not counted. Reads
    // that need the text itself hand queued lines to Scintilla first, so they are not const.
    void Append(std::string_view Line);
    int LineCount() const;
    int LineFromChar(std::int64_t Position);

    // The whole text.
    AnsiString Text();
    // The whole text without a copy; valid until the text next changes.
    std::string_view Bytes();
    void SetText(const AnsiString& Value);
    std::int64_t TextLength() const;
    void Clear();

    // Selection.
    std::int64_t SelStart() const;
    void SetSelStart(std::int64_t Value);
    std::int64_t SelLength() const;
    void SetSelLength(std::int64_t Value);
    AnsiString SelText();
    void SetSelText(const AnsiString& Value);
    void SelectAll();
    // Deletes the selected text; nothing happens without a selection.
    void ClearSelection();
    void ScrollCaret();

    // Through the dialog service's clipboard.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo();

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // "\n" (the default) or "\r\n": what Append writes between lines and Enter inserts.
    const AnsiString& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const AnsiString& Value);

    // A read-only editor takes no edit from the user or through this class, but for
    // appended lines.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // While set, more lines are to be appended after each return to the event loop (a
    // listing runs). An append then leaves a caret or selection that the user placed away
    // from the end where it is, and does not scroll unless the end of the text was in view,
    // so the user can read, select and copy meanwhile; and the block that the line index
    // leaves at a growth is kept for its next one, made ready meanwhile, and let go when this
    // is cleared.
    void SetMoreLinesComing(bool Value);

    // Lowered only where the limit must be reached without gigabytes of text.
    std::int64_t Capacity() const { return FCapacity; }
    void SetCapacity(std::int64_t Value) { FCapacity = Value; }

    void SetFocus();

    // Raised for every change of the text, by the user or by a command, and for every move
    // of the selection or the caret (after a change of the text as well).
    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;

    // Hands appended lines that are still queued to Scintilla.
    void Flush();
    // A hint that the text will grow to about Bytes: room is made for it at once, so that a
    // long listing is not copied into ever bigger buffers. It changes nothing that can be
    // read; a hint far above the present text waits until the text has grown.
    void Reserve(std::int64_t Bytes);
    // The room that the editor holds for its text now.
    std::int64_t Allocated() const { return FAllocated; }

protected:
    virtual void DoChange();
    virtual void DoSelectionChange();

private:
    struct TSelection {
        std::int64_t Anchor = 0;
        std::int64_t Caret = 0;
        bool operator!=(const TSelection& Other) const {
            return Anchor != Other.Anchor || Caret != Other.Caret;
        }
    };

    std::int64_t DocLength() const;
    AnsiString Range(std::int64_t Start, std::int64_t End) const;
    std::string_view RangeView(std::int64_t Start, std::int64_t End) const;
    std::string_view SelBytes();
    bool EndsWithBreak() const;
    bool EndInView() const;
    void Queue(const char* Data, size_t Size);
    void QueueLineBreak();
    void FlushAndScroll();
    const void* Buffer() const;
    bool GrowsInPlace(std::int64_t Bytes) const;
    void Grow(std::int64_t Needed);
    void Allocate(std::int64_t Bytes, bool InPlace = false);
    void AllocateInPlace(std::int64_t Bytes);
    TSelection Selection() const;
    void ResetScrollWidth();
    void SetSelection(std::int64_t Anchor, std::int64_t Caret);
    // Reports a change made through this class; the view's own pending flag is kept as it
    // was, so that the change is not reported a second time as the user's.
    void Changed();
    void SelectionMoved();
    void AfterUserEvent();
    void ReplaceRange(std::int64_t Start, std::int64_t End, const AnsiString& Value);

    QPointer<TScintillaView> FView;
    // Lines appended but not yet handed to Scintilla.
    AnsiString FPending;
    TLineEndCounter FPendingBreaks;
    // Scintilla's length and line count when the queue was started; they stay valid while
    // the queue is not empty, so a queued append asks Scintilla nothing.
    std::int64_t FBaseLength = 0;
    std::int64_t FBaseLines = 1;
    TDeferredCall FFlushLater{[this] { FlushAndScroll(); }};
    std::int64_t FAllocated = 0;
    TSelection FLastSelection;
    // The user's selection that the queued appends leave alone, and whether they scroll
    // to the end once handed over.
    std::optional<TSelection> FHeldSelection;
    bool FScrollToEnd = true;
    bool FMoreLinesComing = false;
    bool FReadOnly = false;
    bool FModified = false;
    AnsiString FLineBreak = "\n";
    std::int64_t FCapacity = DefaultCapacity;
};

} // namespace tv

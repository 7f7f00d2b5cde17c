// The Scintilla widget behind TPlainTextEditor: insert/delete notifications masked, changes found
// after each event it handles, and a plain accessibility object.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <functional>
#include <string>
#include <vector>

namespace tv {

class TScintillaView : public QsciScintilla {
    Q_OBJECT

public:
    explicit TScintillaView(QWidget* Parent = nullptr);

    long Send(unsigned int Message, unsigned long WParam = 0, long LParam = 0) const {
        return SendScintilla(Message, WParam, LParam);
    }
    long SendText(unsigned int Message, unsigned long WParam, const char* LParam) const {
        return SendScintilla(Message, WParam, LParam);
    }

    // A change of the text happened since the last report (set by Scintilla's
    // before-insert/before-delete notifications, the only ones left unmasked).
    bool ChangePending() const { return FChangePending; }
    void SetChangePending(bool Value) { FChangePending = Value; }

    // Keeps the pending flag as it was across edits made by our own code, which report
    // themselves: they must not be taken for the user's change as well.
    class TOwnEdit {
    public:
        explicit TOwnEdit(TScintillaView& View) : FView(View), FPending(View.ChangePending()) {}
        ~TOwnEdit() { FView.SetChangePending(FPending); }
        TOwnEdit(const TOwnEdit&) = delete;
        TOwnEdit& operator=(const TOwnEdit&) = delete;

    private:
        TScintillaView& FView;
        const bool FPending;
    };
    bool Composing() const { return FComposing; }

    // Called before an event is handled (to bring queued text in) and after the outermost
    // event handler has returned (to report what the user changed).
    std::function<void()> OnBeforeEvent;
    std::function<void()> OnAfterEvent;

protected:
    bool event(QEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    template <class F> bool Tracked(F&& Handle);
    bool IsWindowShortcut(QEvent* Event) const;

    bool FChangePending = false;
    bool FComposing = false;
    bool FPendingBeforeComposition = false;
    int FDepth = 0;
};

// Local paths named by a drop's text/uri-list, percent-decoded to their exact bytes; other
// schemes are left out.
std::vector<std::string> LocalPathsFromUriList(const QByteArray& UriList);

} // namespace tv

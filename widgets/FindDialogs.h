// The modeless find and replace dialogs: the user gives the text to find (and the
// replacement); every search is forward, case-sensitive and not limited to whole words.
#pragma once

#include "base/Classes.h"
#include "base/Geometry.h"
#include "base/Set.h"

#include <string_view>

class QDialog;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace tv {

// In the platform's find-option order: frReplace is 9 and frReplaceAll 10.
enum class TFindOption {
    frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
    frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll,
    frWholeWord, frShowHelp
};
using TFindOptions = TSet<TFindOption>;

// The dialogs' texts hold at most this many bytes, and no line break.
constexpr std::size_t MaxFindTextBytes = 255;

// Text cut before its first line break and then to the whole characters that fit.
AnsiString LimitFindText(std::string_view Text);

// The window owns its dialogs outright; each is still the Sender of its events.
class TFindDialog : public TObject {
public:
    TFindDialog() = default;
    ~TFindDialog() override;
    AnsiString ClassName() const override { return "TFindDialog"; }

    const AnsiString& FindText() const { return FFindText; }
    void SetFindText(const AnsiString& Value);
    TFindOptions Options() const { return FOptions; }
    void SetOptions(TFindOptions Value) { FOptions = Value; }
    // The screen point of the dialog's top-left corner, used when it is opened.
    TPoint Position() const { return FPosition; }
    void SetPosition(const TPoint& Value) { FPosition = Value; }
    // The window the dialog stays in front of.
    void SetParentWindow(QWidget* Parent) { FParent = Parent; }

    // Opens the dialog without waiting for it; an open one comes to the front, and moves
    // only when Position was changed since it was last placed. Always true.
    bool Execute();
    void CloseDialog();
    bool Showing() const;
    // The dialog's window (made on first use), for tests.
    QDialog* Window();

    // Raised by the Find Next button, with frFindNext in Options.
    TNotifyEvent OnFind;

protected:
    virtual void DoFind();
    // Builds the window's rows and buttons; a derived dialog adds its own.
    virtual void BuildWindow(QDialog* Dialog);
    virtual void UpdateButtons();
    // Sets Option alone of the three button options and raises the button's event.
    void Pressed(TFindOption Option);
    virtual void RaiseButtonEvent(TFindOption Option);
    QLineEdit* AddTextRow(QDialog* Dialog, const QString& Label, int Row, AnsiString* Text);
    QPushButton* AddButton(QDialog* Dialog, const QString& Caption, int Row);

    AnsiString FFindText;
    QLineEdit* FFindEdit = nullptr;
    QPushButton* FFindNextButton = nullptr;

private:
    void Place();

    TFindOptions FOptions{TFindOption::frDown};
    TPoint FPosition;
    TPoint FPlacedAt;
    QWidget* FParent = nullptr;
    QDialog* FWindow = nullptr;
};

class TReplaceDialog : public TFindDialog {
public:
    AnsiString ClassName() const override { return "TReplaceDialog"; }

    const AnsiString& ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const AnsiString& Value);

    // Raised by the Replace button (frReplace in Options) and the Replace All button
    // (frReplaceAll in Options); only the pressed one is set.
    TNotifyEvent OnReplace;

protected:
    virtual void DoReplace();
    void BuildWindow(QDialog* Dialog) override;
    void UpdateButtons() override;
    void RaiseButtonEvent(TFindOption Option) override;

private:
    AnsiString FReplaceText;
    QLineEdit* FReplaceEdit = nullptr;
    QPushButton* FReplaceButton = nullptr;
    QPushButton* FReplaceAllButton = nullptr;
};

} // namespace tv

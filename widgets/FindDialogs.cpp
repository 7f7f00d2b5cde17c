/*
 * Runs the find and replace dialogs: an object holds the texts, options and position, and its
 * QDialog is built when first needed, then hidden and shown again. Each text lives in a member and
 * in a line edit, whose textChanged handler updates the member and refreshes the buttons. A search
 * or replace click goes through Pressed, which records the button in the options, to
 * RaiseButtonEvent, which picks the event. TReplaceDialog overrides the building, the button
 * refresh and that choice.
 */
#include "FindDialogs.h"

#include "QtText.h"
#include "Translation.h"
#include "fs/CodePage.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace tv {

namespace {

// Keeps a dialog text within its limits whether it was typed, pasted or set.
class TFindTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The limit is in bytes, while QLineEdit's maxLength counts UTF-16 units, so the text is cut
    // here. Input is shortened in place and accepted; answering Invalid would refuse a long paste
    // instead of keeping its beginning.
    State validate(QString& Input, int& Pos) const override {
        AnsiString bytes = FromQString(Input);
        AnsiString limited = LimitFindText(bytes);
        if (limited.size() != bytes.size()) {
            Input = ToQString(limited);
            Pos = std::min<int>(Pos, static_cast<int>(Input.size()));
        }
        return Acceptable;
    }
};

} // namespace

AnsiString LimitFindText(std::string_view Text) {
    Text = Text.substr(0, Text.find_first_of("\r\n"));
    TCodePage codePage = SystemCodePage();
    std::size_t end = 0;
    // Steps by whole characters, so that a multibyte one is not split: after 254 single bytes a
    // two-byte character would end at 256, over the 255 allowed, and the result stays at 254
    // bytes.
    while (end < Text.size()) {
        std::size_t next = end + CharLength(codePage, Text, end);
        if (next > MaxFindTextBytes) break;
        end = next;
    }
    return AnsiString(Text.substr(0, end));
}

TFindDialog::~TFindDialog() {
    delete FWindow;
}

void TFindDialog::SetFindText(const AnsiString& Value) {
    FFindText = LimitFindText(Value);
    if (FFindEdit) FFindEdit->setText(ToQString(Value));   // the validator trims it
    UpdateButtons();
}

bool TFindDialog::Execute() {
    QDialog* dialog = Window();
    if (!dialog->isVisible()) {
        Place();
        dialog->show();
    } else if (FPosition != FPlacedAt) {
        // The comparison is with the point last placed at, not with where the window is now:
        // placed at (100, 50) and then dragged by the user, it stays there until SetPosition gives
        // another point.
        Place();
    }
    dialog->raise();
    dialog->activateWindow();
    FFindEdit->setFocus();
    FFindEdit->selectAll();
    return true;
}

void TFindDialog::Place() {
    FWindow->move(FPosition.X, FPosition.Y);
    FPlacedAt = FPosition;
}

void TFindDialog::CloseDialog() {
    if (FWindow) FWindow->hide();
}

bool TFindDialog::Showing() const {
    return FWindow && FWindow->isVisible();
}

QDialog* TFindDialog::Window() {
    // FParent is read only here, so SetParentWindow has no effect once the window exists.
    if (!FWindow) {
        FWindow = new QDialog(FParent);
        FWindow->setModal(false);
        FWindow->setSizeGripEnabled(false);
        BuildWindow(FWindow);
        UpdateButtons();
        FWindow->adjustSize();
        FWindow->setFixedSize(FWindow->size());
    }
    return FWindow;
}

QLineEdit* TFindDialog::AddTextRow(QDialog* Dialog, const QString& Label, int Row, AnsiString* Text) {
    auto* grid = static_cast<QGridLayout*>(Dialog->layout());
    auto* label = new QLabel(Label, Dialog);
    auto* edit = new QLineEdit(Dialog);
    // Set before the text, so that the initial text is trimmed too and the member can be read back
    // from the edit. The handler below is connected last and does not run for that text; it keeps
    // the Text pointer, which must stay valid while the edit lives.
    edit->setValidator(new TFindTextValidator(edit));
    edit->setMinimumWidth(220);
    edit->setText(ToQString(*Text));
    *Text = FromQString(edit->text());
    label->setBuddy(edit);
    grid->addWidget(label, Row, 0);
    grid->addWidget(edit, Row, 1);
    QObject::connect(edit, &QLineEdit::textChanged, Dialog, [this, Text](const QString& Value) {
        *Text = FromQString(Value);
        UpdateButtons();
    });
    return edit;
}

QPushButton* TFindDialog::AddButton(QDialog* Dialog, const QString& Caption, int Row) {
    auto* grid = static_cast<QGridLayout*>(Dialog->layout());
    auto* button = new QPushButton(Caption, Dialog);
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter; with
    // that off, Enter stays with the default button, Find Next.
    button->setAutoDefault(false);
    grid->addWidget(button, Row, 2);
    return button;
}

void TFindDialog::BuildWindow(QDialog* Dialog) {
    Dialog->setWindowTitle(Tr("FindDialogs", "検索"));
    auto* grid = new QGridLayout(Dialog);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    FFindEdit = AddTextRow(Dialog, Tr("FindDialogs", "検索する文字列(&N):"), 0, &FFindText);
    FFindNextButton = AddButton(Dialog, Tr("FindDialogs", "次を検索(&F)"), 0);
    FFindNextButton->setDefault(true);
    QPushButton* cancel = AddButton(Dialog, Tr("FindDialogs", "キャンセル"), 1);
    grid->setRowStretch(2, 1);
    QObject::connect(FFindNextButton, &QPushButton::clicked, Dialog, [this] { Pressed(TFindOption::frFindNext); });
    QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
}

void TFindDialog::UpdateButtons() {
    if (FFindNextButton) FFindNextButton->setEnabled(!FFindText.empty());
}

void TFindDialog::Pressed(TFindOption Option) {
    // Other options, such as frDown, are kept: after Replace, pressing Replace All turns {frDown,
    // frReplace} into {frDown, frReplaceAll}. This comes before the event, so that its handler can
    // read the button from Options.
    FOptions.Exclude(TFindOption::frFindNext).Exclude(TFindOption::frReplace).Exclude(TFindOption::frReplaceAll);
    FOptions.Include(Option);
    RaiseButtonEvent(Option);
}

void TFindDialog::RaiseButtonEvent(TFindOption Option) {
    if (Option == TFindOption::frFindNext) DoFind();
}

void TFindDialog::DoFind() {
    if (OnFind) OnFind(this);
}

void TReplaceDialog::SetReplaceText(const AnsiString& Value) {
    FReplaceText = LimitFindText(Value);
    if (FReplaceEdit) FReplaceEdit->setText(ToQString(Value));
}

void TReplaceDialog::RaiseButtonEvent(TFindOption Option) {
    // Replace and Replace All share OnReplace; its handler tells them apart by Options.
    if (Option == TFindOption::frFindNext) DoFind();
    else DoReplace();
}

void TReplaceDialog::DoReplace() {
    if (OnReplace) OnReplace(this);
}

// Replaces the base version without calling it, as both install a layout. It therefore has to set
// FFindEdit, which Execute focuses, and FFindNextButton, which the base UpdateButtons enables.
void TReplaceDialog::BuildWindow(QDialog* Dialog) {
    Dialog->setWindowTitle(Tr("FindDialogs", "置換"));
    auto* grid = new QGridLayout(Dialog);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    FFindEdit = AddTextRow(Dialog, Tr("FindDialogs", "検索する文字列(&N):"), 0, &FFindText);
    FReplaceEdit = AddTextRow(Dialog, Tr("FindDialogs", "置換後の文字列(&P):"), 1, &FReplaceText);
    FFindNextButton = AddButton(Dialog, Tr("FindDialogs", "次を検索(&F)"), 0);
    FFindNextButton->setDefault(true);
    FReplaceButton = AddButton(Dialog, Tr("FindDialogs", "置換(&R)"), 1);
    FReplaceAllButton = AddButton(Dialog, Tr("FindDialogs", "すべて置換(&A)"), 2);
    QPushButton* cancel = AddButton(Dialog, Tr("FindDialogs", "キャンセル"), 3);
    grid->setRowStretch(4, 1);
    QObject::connect(FFindNextButton, &QPushButton::clicked, Dialog, [this] { Pressed(TFindOption::frFindNext); });
    QObject::connect(FReplaceButton, &QPushButton::clicked, Dialog, [this] { Pressed(TFindOption::frReplace); });
    QObject::connect(FReplaceAllButton, &QPushButton::clicked, Dialog, [this] { Pressed(TFindOption::frReplaceAll); });
    QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
}

void TReplaceDialog::UpdateButtons() {
    TFindDialog::UpdateButtons();
    // The replacement text plays no part here: it may be empty.
    bool any = !FindText().empty();
    if (FReplaceButton) FReplaceButton->setEnabled(any);
    if (FReplaceAllButton) FReplaceAllButton->setEnabled(any);
}

} // namespace tv

#include "QtDialogService.h"

#include "FilterDialog.h"
#include "SortDialog.h"
#include "QtText.h"
#include "fs/CodePage.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

#include <cstring>

namespace tv {

namespace {

const QString Utf8Plain = QStringLiteral("text/plain;charset=utf-8");

QWidget* DialogOwner() { return QApplication::activeWindow(); }

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

struct TButtonKind {
    TMsgDlgBtn Button;
    TModalResult Result;
    const char* Caption;
    QMessageBox::ButtonRole Role;
};

// The captions the desktop's Japanese message boxes use.
const TButtonKind ButtonKinds[] = {
    {mbYes, mrYes, "はい(&Y)", QMessageBox::YesRole},
    {mbNo, mrNo, "いいえ(&N)", QMessageBox::NoRole},
    {mbOK, mrOk, "OK", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, "キャンセル", QMessageBox::RejectRole},
};

// A message box that can stand in the middle of the screen rather than over its owner; it
// keeps the owner for stacking and modality.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(const TMessageRequest& Request, QWidget* Owner)
        : QMessageBox(IconOf(Request.Type), ToQString(Request.Caption), ToQString(Request.Text),
                      QMessageBox::NoButton, Owner),
          FScreenCentred(Request.ScreenCentred) {}

protected:
    void showEvent(QShowEvent* Event) override {
        // The box takes its final size here, so it can only be centred after this.
        QMessageBox::showEvent(Event);
        if (!FScreenCentred) return;
        QScreen* Screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (!Screen) return;
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }

private:
    bool FScreenCentred;
};

} // namespace

// The caption is kept whole, and the patterns that Qt reads from the last parentheses
// follow it; the dialog hides them (HideNameFilterDetails), so the caption is what shows.
QStringList QtNameFilters(const AnsiString& Filter) {
    QStringList Parts = ToQString(Filter).split(QLatin1Char('|'));
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" is every file here, a name without a dot as well.
        for (QString& Pattern : Patterns)
            if (Pattern.trimmed() == QLatin1String("*.*")) Pattern = QStringLiteral("*");
        Result << QStringLiteral("%1 (%2)").arg(Parts[I].trimmed(), Patterns.join(QLatin1Char(' ')));
    }
    return Result;
}

namespace {

const QLocale Japanese(QLocale::Japanese, QLocale::Japan);

// Qt names file types in the default locale, also on its own threads, so the default is
// Japanese for as long as one of its file dialogs is open.
class TJapaneseDefaultLocale {
public:
    TJapaneseDefaultLocale() { QLocale::setDefault(Japanese); }
    ~TJapaneseDefaultLocale() { QLocale::setDefault(FSaved); }
    TJapaneseDefaultLocale(const TJapaneseDefaultLocale&) = delete;
    TJapaneseDefaultLocale& operator=(const TJapaneseDefaultLocale&) = delete;

private:
    QLocale FSaved;
};

// Sizes, folder types and dates of Qt's own file dialog the way a Japanese desktop shows
// them; Qt formats them in the system locale, which may be any.
class TJapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Index, int Role) const override {
        const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (Role != Qt::DisplayRole || !Files) return QIdentityProxyModel::data(Index, Role);
        const QModelIndex Source = mapToSource(Index);
        switch (Index.column()) {
        case 1:
            if (Files->isDir(Source)) return QString();
            return Japanese.formattedDataSize(Files->size(Source), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (Files->isDir(Source)) return QString::fromUtf8("フォルダー");
            break;
        case 3: return Japanese.toString(Files->lastModified(Source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(Index, Role);
    }
};

// The desktop's own dialog where its platform theme offers one: Qt then makes none of its
// widgets, and nothing here forces them. Qt's own dialog is made wide enough for its size,
// type and date columns and speaks Japanese in them too.
void FitQtFileDialog(QFileDialog& Dialog) {
    Dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (!Dialog.findChild<QFileSystemModel*>()) return;
    Dialog.setLocale(Japanese);
    Dialog.setProxyModel(new TJapaneseFileColumns(&Dialog));
    if (auto* Details = Dialog.findChild<QTreeView*>()) {
        QHeaderView* Header = Details->header();
        Header->setStretchLastSection(false);
        Header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int Column = 1; Column < Header->count(); ++Column)
            Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    }
    QSize Size(800, 500);
    if (const QScreen* Screen = Dialog.screen())
        Size = Size.boundedTo(Screen->availableGeometry().size() * 9 / 10);
    Dialog.resize(Size);
}

// The position of Selected among Filters, counted from 1; 0 when it is none of them.
int FilterIndexOf(const QStringList& Filters, const QString& Selected) {
    for (qsizetype I = 0; I < Filters.size(); ++I) {
        const QString& Filter = Filters[I];
        // Shown without its patterns, the filter may come back as its caption alone.
        if (Filter == Selected || Filter.left(Filter.lastIndexOf(QLatin1Char('('))).trimmed() == Selected)
            return static_cast<int>(I) + 1;
    }
    return 0;
}

} // namespace

AnsiString TQtDialogService::BrowseForFolder(const AnsiString& Title) {
    const TJapaneseDefaultLocale Locale;
    QFileDialog Dialog(DialogOwner(), ToQString(Title));
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly, true);
    FitQtFileDialog(Dialog);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return AnsiString();
    return PathFromQString(Dialog.selectedFiles().first());
}

bool TQtDialogService::ExecuteFileDialog(TFileDialogRequest& Request) {
    const TJapaneseDefaultLocale Locale;
    QFileDialog Dialog(DialogOwner(), ToQString(Request.Title));
    Dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    FitQtFileDialog(Dialog);
    const QStringList Filters = QtNameFilters(Request.Filter);
    Dialog.setNameFilters(Filters);
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[Request.FilterIndex - 1]);
    if (!Request.FileName.empty()) Dialog.selectFile(PathToQString(Request.FileName));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    Request.FileName = PathFromQString(Dialog.selectedFiles().first());
    Request.FilterIndex = FilterIndexOf(Filters, Dialog.selectedNameFilter());
    return true;
}

TModalResult TQtDialogService::MessageBox(const TMessageRequest& Request) {
    TMessageBox Box(Request, DialogOwner());
    TModalResult Escape = Request.EscapeResult;
    std::vector<std::pair<QAbstractButton*, TModalResult>> Buttons;
    for (const TButtonKind& Kind : ButtonKinds) {
        if (!(Request.Buttons & Kind.Button)) continue;
        QPushButton* Button = Box.addButton(QString::fromUtf8(Kind.Caption), Kind.Role);
        Buttons.emplace_back(Button, Kind.Result);
        if (Kind.Result == Request.DefaultResult) Box.setDefaultButton(Button);
        if (Kind.Result == Escape) Box.setEscapeButton(Button);
    }
    Box.exec();
    for (const auto& [Button, Result] : Buttons)
        if (Box.clickedButton() == Button) return Result;
    return Escape;
}

void TQtDialogService::Beep() { QApplication::beep(); }

void TQtDialogService::ShellOpen(const AnsiString& FileOrAddress) {
    // One argument to the desktop's handler, never a shell command line.
    const QString Text = ToQString(FileOrAddress);
    const QUrl Url = Text.contains(QStringLiteral("://")) ? QUrl(Text)
                                                          : QUrl::fromLocalFile(PathToQString(FileOrAddress));
    QDesktopServices::openUrl(Url);
}

namespace {

// Remembers whether its bytes were offered as they are, for a later copy of the same bytes.
class TPlainTextMimeData final : public QMimeData {
public:
    QByteArray Bytes;
    bool WellFormed = false;
};

} // namespace

QMimeData* PlainTextMimeData(std::string_view Text, const QMimeData* Earlier) {
    auto* Data = new TPlainTextMimeData;
    const auto* Same = dynamic_cast<const TPlainTextMimeData*>(Earlier);
    if (Same && static_cast<std::size_t>(Same->Bytes.size()) == Text.size() &&
        std::memcmp(Same->Bytes.constData(), Text.data(), Text.size()) == 0) {
        Data->Bytes = Same->Bytes;
        Data->WellFormed = Same->WellFormed;
    } else {
        Data->Bytes = QByteArray(static_cast<qsizetype>(Text.size()), Qt::Uninitialized);
        Data->WellFormed = CopyCheckingUtf8(Text, Data->Bytes.data());
    }
    // Qt hands text/plain bytes to X11 readers as they are and makes a string of them only
    // when one is asked for: a long list is not turned into UTF-16 and back for every paste.
    if (Data->WellFormed)
        Data->setData(QStringLiteral("text/plain"), Data->Bytes);
    else
        Data->setText(ToQString(Text));
    // The exact bytes too, so that names that are not valid text survive a copy and paste.
    Data->setData(Utf8Plain, Data->Bytes);
    return Data;
}

const QByteArray* PlainTextBytes(const QMimeData* Data) {
    const auto* Ours = dynamic_cast<const TPlainTextMimeData*>(Data);
    return Ours && Ours->WellFormed ? &Ours->Bytes : nullptr;
}

void TQtDialogService::SetClipboardText(std::string_view Text) {
    QClipboard* Clipboard = QApplication::clipboard();
    const QMimeData* Selection = Clipboard->supportsSelection() ? Clipboard->mimeData(QClipboard::Selection) : nullptr;
    Clipboard->setMimeData(PlainTextMimeData(Text, Selection));
}

bool TQtDialogService::ClipboardHasText() {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    return Data && (Data->hasText() || Data->hasFormat(Utf8Plain));
}

AnsiString TQtDialogService::ClipboardText() {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    if (!Data) return AnsiString();
    if (Data->hasFormat(Utf8Plain)) {
        const QByteArray Bytes = Data->data(Utf8Plain);
        return AnsiString(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    }
    return FromQString(Data->text());
}

bool TQtDialogService::ExecuteFilterDialog(TFilterDialogRequest& Request) {
    return tv::ExecuteFilterDialog(DialogOwner(), Request);
}

bool TQtDialogService::ExecuteSortDialog(TSortDialogRequest& Request) {
    return tv::ExecuteSortDialog(DialogOwner(), Request);
}

} // namespace tv

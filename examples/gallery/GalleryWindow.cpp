/*
 * Turns form text into a live window: the text becomes a control tree owned by the window, a host
 * widget displays that tree, and clicks are reported in a label below it. Registration, reading
 * and the click handlers all come before the host is attached.
 */
#include "GalleryWindow.h"

#include "controls/ShineSpdBtn.h"
#include "controls/FormText.h"
#include "widgets/QtText.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

namespace tv {

TGalleryWindow::TGalleryWindow(const AnsiString& FormText) {
    RegisterShineControls();
    FForm = std::make_unique<TWinControl>(nullptr);
    ReadComponentTextInto(FormText, FForm.get());
    setWindowTitle(QStringLiteral("Shine button gallery"));

    FHost = new TQtControlHost(FForm.get(), this);
    FHost->setFixedSize(FForm->Width(), FForm->Height());
    FStatus = new QLabel(QStringLiteral("Click, hover, or press Alt with an underlined letter."), this);
    FStatus->setContentsMargins(12, 0, 12, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(FHost);
    layout->addWidget(FStatus);

    // Only the form's direct children get this handler; it replaces any OnClick already set on
    // them.
    for (int i = 0; i < FForm->ControlCount(); ++i) {
        TControl* c = FForm->Controls(i);
        c->OnClick = [this](TObject* Sender) {
            auto* control = static_cast<TControl*>(Sender);
            AnsiString text = "Clicked " + control->Name();
            // Only a speed button with a nonzero GroupIndex has its state added, as in "Clicked B1
            // (down)".
            if (auto* b = dynamic_cast<TShineSpeedButton*>(control); b && b->GroupIndex())
                text += b->Down() ? " (down)" : " (up)";
            FStatus->setText(ToQString(text));
        };
    }
    FHost->Attach();
}

// Members are destroyed before the QWidget base deletes its children, so a host left to Qt would
// outlive FForm. Deleting it here also takes it off the child list, which rules out a second
// delete.
TGalleryWindow::~TGalleryWindow() {
    // The peers go with the host before the controls they show.
    delete FHost;
    FHost = nullptr;
}

AnsiString GalleryFormText() {
    QFile f(QStringLiteral(":/gallery/Gallery.form"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    return AnsiString(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace tv

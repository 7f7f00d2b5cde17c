// The gallery window: the buttons of a form text file on a Qt window, and a line that tells
// what the last click did.
#pragma once

#include "controls/Controls.h"
#include "controls/qt/QtControls.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace tv {

class TGalleryWindow : public QWidget {
public:
    // Reads the buttons from FormText; raises EFormError for a bad file.
    explicit TGalleryWindow(const AnsiString& FormText);
    ~TGalleryWindow() override;

    TWinControl* Form() const { return FForm.get(); }
    TQtControlHost* Host() const { return FHost; }
    QLabel* Status() const { return FStatus; }

private:
    std::unique_ptr<TWinControl> FForm;
    TQtControlHost* FHost = nullptr;
    QLabel* FStatus = nullptr;
};

// The gallery's own form text, built into the program.
AnsiString GalleryFormText();

} // namespace tv

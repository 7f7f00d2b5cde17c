// The shine button gallery.
//   gallery                       shows the window
//   gallery --form FILE           shows the buttons of another form text file
//   gallery --screenshot FILE     draws the window (offscreen works) into a PNG and ends
//   gallery --write-form FILE     writes the gallery's form text as built in code and ends
#include "GalleryForm.h"
#include "GalleryWindow.h"

#include "controls/ShineSpdBtn.h"
#include "controls/FormText.h"
#include "widgets/Application.h"
#include "widgets/QtText.h"

#include <QFile>
#include <QPixmap>

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    using namespace tv;
    AnsiString form, screenshot, writeForm;
    for (int i = 1; i + 1 < argc; i += 2) {
        AnsiString opt = argv[i];
        if (opt == "--form") form = argv[i + 1];
        else if (opt == "--screenshot") screenshot = argv[i + 1];
        else if (opt == "--write-form") writeForm = argv[i + 1];
        else {
            std::fprintf(stderr, "gallery: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!writeForm.empty()) {
        RegisterShineControls();
        TWinControl root(nullptr);
        BuildGallery(&root);
        std::ofstream out(writeForm, std::ios::binary);
        out << WriteComponentText(&root);
        return out ? 0 : 1;
    }

    TQtApplication app(argc, argv);
    Application().SetTitle("Torvane");
    TQtControlsBackend backend;
    AnsiString text = GalleryFormText();
    if (!form.empty()) {
        std::ifstream in(form, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "gallery: cannot read %s\n", form.c_str());
            return 1;
        }
        text = all.str();
    }
    try {
        TGalleryWindow window(text);
        window.show();
        if (!screenshot.empty()) {
            QApplication::processEvents();
            return window.grab().save(PathToQString(screenshot)) ? 0 : 1;
        }
        return Application().Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "gallery: %s\n", e.what());
        return 1;
    }
}

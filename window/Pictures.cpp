/*
 * Draws SVG pictures from the Qt resources into 16 x 16 images and wraps them as icons; both icon
 * functions go through RenderPicture, which registers the resources before it opens a drawing.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in a static library, whose resource initialiser the linker would drop.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace tv {

namespace {

void EnsureResources() {
    static const bool Done = (InitPictureResources(), true);
    (void)Done;
}

// Indexed by TPicture, so the order must follow the enum and not the file numbers: ListFolder is 7
// and takes 09-folder-tree.svg, since 07 and 08 are absent.
const char* const PictureFiles[PictureCount] = {
    "00-scissors.svg",      "01-two-pages.svg",    "02-clipboard-page.svg",   "03-undo-arrow.svg",
    "04-blank-page.svg",    "05-opening-folder.svg", "06-diskette.svg",       "09-folder-tree.svg",
    "10-abc-brace.svg",
};

QString ResourceOf(const char* File) { return QStringLiteral(":/pictures/") + QLatin1String(File); }

} // namespace

QImage RenderPicture(const QString& ResourcePath) {
    EnsureResources();
    QImage Image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show wherever the drawing paints nothing.
    Image.fill(Qt::transparent);
    QSvgRenderer Renderer(ResourcePath);
    QPainter Painter(&Image);
    Renderer.render(&Painter);
    return Image;
}

QIcon Picture(TPicture Which) {
    return QIcon(QPixmap::fromImage(RenderPicture(ResourceOf(PictureFiles[static_cast<int>(Which)]))));
}

QIcon CopyButtonIcon() {
    QIcon Icon;
    Icon.addPixmap(QPixmap::fromImage(RenderPicture(ResourceOf("copy-to-clipboard.svg"))), QIcon::Normal);
    Icon.addPixmap(QPixmap::fromImage(RenderPicture(ResourceOf("copy-to-clipboard-disabled.svg"))),
                   QIcon::Disabled);
    return Icon;
}

} // namespace tv

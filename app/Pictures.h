// The window's pictures (our own drawings in resources/pictures), 16 x 16.
#pragma once

#include <QIcon>

namespace tv {

constexpr int PictureCount = 11;

// Picture Index of the tool bar's image list, 0 to 10.
QIcon Picture(int Index);
// The copy button's picture, with its greyed drawing for the disabled look.
QIcon CopyButtonIcon();
// One drawing as a 16 x 16 image, transparent around it.
QImage RenderPicture(const QString& ResourcePath);

} // namespace tv

// The window's pictures (our own drawings in resources/pictures), 16 x 16.
#pragma once

#include <QIcon>

namespace tv {

// The tool bar's pictures, in the order of their files.
enum class TPicture { Cut, Copy, Paste, Undo, NewDocument, Open, Save, ListFolder, Sort };
constexpr int PictureCount = static_cast<int>(TPicture::Sort) + 1;

QIcon Picture(TPicture Which);
// The copy button's picture, with its greyed drawing for the disabled look.
QIcon CopyButtonIcon();
// One drawing as a 16 x 16 image, transparent around it.
QImage RenderPicture(const QString& ResourcePath);

} // namespace tv

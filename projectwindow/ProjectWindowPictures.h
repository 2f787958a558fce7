#pragma once
// The pictures of the project window's arrow buttons, read from the
// application's Resources folder.
#include <QPixmap>
#include <QString>

namespace ProjectWindowPictures {
// The picture of that file name ("ArrowUp.png" ...). Read at the first call
// that succeeds and kept; a null pixmap while it cannot be read, and the
// next call tries again.
QPixmap Arrow(const QString& fileName);
}  // namespace ProjectWindowPictures

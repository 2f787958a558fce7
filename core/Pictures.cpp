/*
 * Reads five pictures on demand into one static set of pixmaps, a slot for each, and hands out the
 * slot's pixmap. A slot is filled only after a successful read, so a null slot doubles as the mark
 * for "try again". ResetCache assigns a fresh set, which makes the next call read from disk again.
 */
#include "core/Pictures.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {
struct Cached {
    QPixmap logo, up, down, left, right;
};
Cached& cache()
{
    static Cached c;
    return c;
}

QPixmap load(QPixmap& slot, const QString& fileName, bool whiteTransparent)
{
    if (!slot.isNull())
        return slot;
    const QString folder = AppPaths::ResourcesFolder();
    if (!QFileInfo(folder).isDir())
        return slot;
    QImageReader reader(QDir(folder).filePath(fileName));
    QImage image = reader.read();
    if (image.isNull())
        return slot;
    if (whiteTransparent) {
        // The loop below reads each pixel as a 32-bit QRgb and writes its alpha, so the image must
        // have this layout first.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The mask ignores alpha; only pure white matches, so 0xfffffe stays opaque.
                if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
                    line[x] = qRgba(255, 255, 255, 0);
            }
        }
    }
    slot = QPixmap::fromImage(image);
    return slot;
}
}  // namespace

QPixmap AppLogoSmall() { return load(cache().logo, QStringLiteral("QOV Logo 1.tif"), false); }
QPixmap ArrowUp() { return load(cache().up, QStringLiteral("ArrowUp.png"), true); }
QPixmap ArrowDown() { return load(cache().down, QStringLiteral("ArrowDown.png"), true); }
QPixmap ArrowLeft() { return load(cache().left, QStringLiteral("ArrowLeft.png"), true); }
QPixmap ArrowRight() { return load(cache().right, QStringLiteral("ArrowRight.png"), true); }

namespace Pictures {
void ResetCache() { cache() = Cached(); }
}

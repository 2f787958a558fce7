#pragma once
// The five pictures, read from the Resources folder beside the executable on
// first use and kept for the rest of the run. A null pixmap while the file is
// missing or unreadable; the next call looks for it again. The arrows draw
// their white pixels transparent, the logo keeps them.
#include <QPixmap>

QPixmap AppLogoSmall();   // "QOV Logo 1.tif"
QPixmap ArrowUp();        // "ArrowUp.png"
QPixmap ArrowDown();      // "ArrowDown.png"
QPixmap ArrowLeft();      // "ArrowLeft.png"
QPixmap ArrowRight();     // "ArrowRight.png"

namespace Pictures {
// Forgets the loaded pictures (tests that change the Resources folder).
void ResetCache();
}

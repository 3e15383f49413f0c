// The wizard's pictures, drawn by our own code: the tall picture of the welcome and finished pages
// (164 × 312), the page icon (32 × 32) and the folder picture of the destination page.
// Main thread only (they paint with QPainter on pixmaps).
#pragma once

#include <QPixmap>

namespace WizardArtwork {
QPixmap SidePicture();
QPixmap PageIcon();
QPixmap FolderPicture();
} // namespace WizardArtwork

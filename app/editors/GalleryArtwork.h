// The gallery window's pictures, drawn at run time: the background with its header band, white
// thumbnail band and footer hint, the category buttons (whose disabled look, orange text on
// white, marks the current category), and the orange selection frame with its mask. Also where
// each control sits. Window-free; needs a QGuiApplication for fonts. Main thread. The caller owns
// every returned image.
#pragma once

#include <array>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

inline constexpr QSize GallerySize(656, 188);
inline constexpr QRect GalleryView(0, 31, 656, 87); // the scrolling thumbnail band

// The eleven category buttons, left to right, 28 pixels high at y = 3.
inline constexpr std::array<QRect, 11> GalleryCategoryPlaces{{
    QRect(4, 3, 64, 28),
    QRect(70, 3, 58, 28),
    QRect(130, 3, 44, 28),
    QRect(176, 3, 56, 28),
    QRect(234, 3, 42, 28),
    QRect(278, 3, 56, 28),
    QRect(336, 3, 52, 28),
    QRect(390, 3, 44, 28),
    QRect(436, 3, 40, 28),
    QRect(478, 3, 86, 28),
    QRect(566, 3, 86, 28),
}};

inline constexpr QRect GalleryHint(10, 124, 636, 22);
inline constexpr QRect GalleryLoadPlace(10, 156, 97, 22);
inline constexpr QRect GalleryDeletePlace(115, 156, 67, 22);
inline constexpr QRect GalleryOkPlace(504, 156, 67, 22);
inline constexpr QRect GalleryCancelPlace(579, 156, 67, 22);

QImage MakeGalleryBackground();

// Four cells of `size`: normal, hover, pressed and disabled (the current category).
QImage MakeCategoryButtonStrip(const QString& label, QSize size);

// The 66 × 66 selection frame and its grey mask (black: leave the thumbnail as it is).
QImage MakeSelectionFrame();
QImage MakeSelectionMask();

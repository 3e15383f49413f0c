// The effect dialog's pictures, drawn at run time: the background with the two preview frames'
// captions and the slider tracks, and the mirror switches. Window-free; needs a QGuiApplication
// for fonts. Main thread only. The caller owns every returned image.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace EffectLayout {
inline constexpr QSize kWindow(660, 540);
inline constexpr QRect kOriginalPicture(37, 30, 286, 214);  // Image32
inline constexpr QRect kEffectedPicture(337, 30, 286, 214); // Image
inline constexpr QSize kKnob(16, 18);
inline constexpr int kSeekKnobTop = 252;
inline constexpr int kValueKnobTop = 376;
inline constexpr int kEffectButtonTop = 326;
inline constexpr int kSwitchTop = 420;
inline constexpr int kBottomBarTop = 472;
} // namespace EffectLayout

QImage MakeEffectBackground();
// A picture-button strip (four cells) for one state of a mirror switch: a tick box, ticked when
// `on`, and the label.
QImage MakeSwitchStrip(const QString& label, bool on, QSize cell);

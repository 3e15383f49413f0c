// Background pictures of the splash, the about box, the run tip and the options dialog, drawn at
// run time by our own code. Window-free; needs a QGuiApplication for fonts. Main thread only.
// The caller owns every returned image.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>

inline constexpr QSize SplashSize(420, 160);
inline constexpr QSize AboutSize(431, 267);
inline constexpr QSize RunTipSize(550, 356);
inline constexpr QSize OptionSize(444, 352);
// The output dialog grew by the group of its copies (recipients and expected size).
inline constexpr int OutputCopiesShift = 72;
inline constexpr QSize OutputSize(444, 598 + OutputCopiesShift);

// The "Version:" caption of the about box's picture; the version label stands right after it.
inline constexpr QRect AboutVersionCaption(150, 112, 72, 24);

// The four framed groups of the options dialog's picture, top to bottom, and its bottom bar.
struct TOptionGroup {
    const char* Caption;
    QRect Frame;
};
inline constexpr std::array<TOptionGroup, 4> OptionGroups{{
    {"After Done", QRect(8, 14, 428, 50)}, // its caption needs room above it
    {"CPU Priority", QRect(8, 72, 428, 74)},
    {"Sound", QRect(8, 154, 428, 74)},
    {"Update", QRect(8, 236, 428, 60)},
}};
inline constexpr QRect OptionBottomBar(0, 306, 444, 46);

// The framed groups of the output dialog's picture, top to bottom, and its bottom bar.
inline constexpr std::array<TOptionGroup, 6> OutputGroups{{
    {"Destination", QRect(8, 14, 428, 70)},
    {"Output Format", QRect(8, 96, 428, 44)},
    {"Video Settings", QRect(8, 152, 428, 106)},
    {"Audio Settings", QRect(8, 270, 428, 130)},
    {"Copies", QRect(8, 412, 428, 60)},
    {"Progress", QRect(8, 412 + OutputCopiesShift, 428, 124)},
}};
inline constexpr QRect OutputBottomBar(0, 548 + OutputCopiesShift, 444, 50);

QImage MakeSplashPicture();
QImage MakeAboutBackground(const QString& makerName);
QImage MakeRunTipBackground();
QImage MakeOptionBackground();
// `width`: the dialog's, when its drop-downs need more than OutputSize; the frames widen with it.
QImage MakeOutputBackground(int width = OutputSize.width());

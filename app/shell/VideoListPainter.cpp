#include "shell/VideoListPainter.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "shell/ListGeometry.h"
#include "shell/MainArtwork.h"
#include "shell/RunProgress.h"
#include "widgets/FittingFont.h"

namespace {

constexpr int kTextLeft = 110;
constexpr int kNameRight = 390;
constexpr int kMoreLeft = 350;
const QColor kSelectedText(0, 0, 0);
const QColor kNormalText(80, 80, 80);

// A read-only view onto a record's thumbnail; valid while the record lives.
QImage ThumbnailImage(const TFastBMP& thumbnail) {
    if (thumbnail.IsEmpty()) {
        return {};
    }
    return QImage(thumbnail.Row(0), thumbnail.Width(), thumbnail.Height(), thumbnail.Stride(),
                  thumbnail.BytesPerPixel() == 4 ? QImage::Format_ARGB32 : QImage::Format_BGR888);
}

// Every line of a row sits on a fixed baseline: `top` plus the list font's ascent. A line whose
// letters come from a fallback font with a taller ascent (accents, CJK) would otherwise move down.
void DrawLine(QPainter& painter, int x, int top, int ascent, const QString& text) {
    painter.drawText(QPoint(x, top + ascent), text);
}

QColor RunStateColour(TVideoRunState::TStage stage) {
    switch (stage) {
    case TVideoRunState::Done:
        return {0, 120, 40};
    case TVideoRunState::Failed:
        return {190, 20, 20};
    case TVideoRunState::Converting:
        return {20, 80, 190};
    default:
        return kNormalText;
    }
}

// Right-aligned at the row's right, bold, so the state reads at a glance down the list.
void DrawRunState(QPainter& painter, const TVideoRunState& state, int y, int ascent) {
    const QString text = RunStateText(state);
    if (text.isEmpty()) {
        return;
    }
    painter.save();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(RunStateColour(state.Stage));
    const int left = std::max(ListGeometry::kRunStateLeft,
                              ListGeometry::kRunStateRight - QFontMetrics(bold).horizontalAdvance(text));
    DrawLine(painter, left, y + ListGeometry::kRunStateTop, ascent, text);
    painter.restore();
}

void DrawRow(QPainter& painter, const TList_item& item, int y, const TListArtwork& artwork) {
    painter.drawImage(0, y, item.Selected ? artwork.SelectedRow : artwork.NormalRow);
    painter.setPen(item.Selected ? kSelectedText : kNormalText);
    painter.drawImage(2, y + 2, ThumbnailImage(item.Thumbnail));

    const QFont listFont = painter.font();
    const int ascent = QFontMetrics(listFont).ascent();
    // The name was shortened to a length that fits; the font is narrowed for it where the face in
    // use is wider, so the name is never cut again.
    const QRect nameRect(QPoint(kTextLeft, y + 10), QPoint(kNameRight, y + 28));
    painter.save();
    painter.setClipRect(nameRect);
    painter.setFont(NarrowedToFit(listFont, item.ShortName, nameRect.width()));
    DrawLine(painter, kTextLeft, nameRect.top(), ascent, item.ShortName);
    painter.restore();
    DrawLine(painter, kTextLeft, y + 25, ascent, QStringLiteral("File Size: ") + item.FileSizeText);
    DrawLine(painter, kTextLeft, y + 40, ascent,
             QStringLiteral("Resolution: %1x%2").arg(item.Width).arg(item.Height));
    DrawLine(painter, kTextLeft, y + 55, ascent, QStringLiteral("Duration: ") + item.DurationText);

    DrawRunState(painter, item.RunState, y, ascent);

    QFont underlined = listFont;
    underlined.setUnderline(true);
    painter.save();
    painter.setFont(underlined);
    DrawLine(painter, kMoreLeft, y + 55, ascent, QStringLiteral("More..."));
    painter.restore();
}

} // namespace

TListArtwork MakeListArtwork(const QImage& windowBackground, int listTop) {
    return {windowBackground.copy(0, listTop, ListGeometry::kBitmapWidth, ListGeometry::kAreaHeight),
            ListRowPicture(false), ListRowPicture(true), ListShading()};
}

QFont VideoListFont() {
    return QFont(QStringLiteral("Tahoma"), 9);
}

QImage PaintVideoList(const TVideoList& videos, int offset, const TListArtwork& artwork) {
    QImage image(ListGeometry::kBitmapWidth, ListGeometry::kAreaHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(0, 0, artwork.Background);
    if (!videos.empty()) {
        painter.setFont(VideoListFont());
        const int first = ListGeometry::FirstDrawnRecord(offset);
        const int last = std::min<int>(static_cast<int>(videos.size()), first + ListGeometry::kMaxDrawnRows);
        int y = ListGeometry::FirstRowY(offset);
        for (int index = first; index < last; ++index, y += ListGeometry::kRowHeight) {
            DrawRow(painter, *videos[index], y, artwork);
        }
    }
    painter.end();
    ApplyShading(image, artwork.Shading);
    return image;
}

void ApplyShading(QImage& image, const QImage& shading) {
    const QImage grey = shading.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(image.width(), grey.width());
    const int height = std::min(image.height(), grey.height());
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<uchar*>(image.scanLine(y));
        const uchar* levels = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int byte = 0; byte < 3; ++byte) { // B, G, R; alpha stays
                uchar& value = pixels[x * 4 + byte];
                value = static_cast<uchar>(value * levels[x] / 256);
            }
        }
    }
}

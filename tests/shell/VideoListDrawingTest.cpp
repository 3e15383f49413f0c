// The list's scroll and row arithmetic, and what the painter puts where.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "pipeline/ShortenPath.h"
#include "shell/ListGeometry.h"
#include "shell/VideoListPainter.h"
#include "widgets/FittingFont.h"

namespace {

using namespace ListGeometry;

TEST(ListGeometryTest, ScrollBoxAppearsWhenRowsNoLongerFit) {
    EXPECT_FALSE(ScrollBoxVisible(5)); // 405 pixels
    EXPECT_EQ(PanelHeight(5), 408);
    EXPECT_EQ(MaxScrollOffset(5), 0);
    EXPECT_TRUE(ScrollBoxVisible(6)); // 486 pixels
    EXPECT_EQ(PanelHeight(6), 486);
    EXPECT_EQ(MaxScrollOffset(6), 78);
}

TEST(ListGeometryTest, RowsAndTheMoreLinkFollowTheScrollOffset) {
    EXPECT_EQ(FirstDrawnRecord(100), 1);
    EXPECT_EQ(FirstRowY(100), -19);
    EXPECT_EQ(FirstDrawnRecord(0), 0);
    EXPECT_EQ(FirstRowY(0), 0);
    EXPECT_EQ(RowAt(0, 100), 1);
    EXPECT_EQ(RowAt(80, 0), 0);
    EXPECT_EQ(RowAt(81, 0), 1);

    struct Case {
        int x, y, offset, count;
        bool overLink;
    } cases[] = {
        {360, 60, 0, 1, true},       // inside "More..." of row 0
        {350, 60, 0, 1, false},      // on its left edge
        {389, 70, 0, 1, true},       // bottom right, still inside
        {360, 71, 0, 1, false},      // below it
        {360, 56, 0, 1, false},      // its top line is outside
        {360, 60 + 81, 0, 1, false}, // the row past the last record
        {360, 41, 100, 2, true},     // row 1 scrolled by 100: 41 + 100 = 141 = 81 + 60
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverMoreLink(c.x, c.y, c.offset, c.count), c.overLink)
            << c.x << "," << c.y << "+" << c.offset;
    }
}

TEST(ListGeometryTest, EveryWheelTurnScrollsThirtyPixels) {
    EXPECT_EQ(WheelScrollChange(120), -30);
    EXPECT_EQ(WheelScrollChange(240), -30);
    EXPECT_EQ(WheelScrollChange(-120), 30);
    EXPECT_EQ(WheelScrollChange(0), 0);
}

TListArtwork FlatArtwork() {
    QImage background(kBitmapWidth, kAreaHeight, QImage::Format_RGB32);
    background.fill(QColor(200, 200, 200));
    QImage row(kBitmapWidth, kRowHeight, QImage::Format_RGB32);
    row.fill(QColor(240, 240, 240));
    QImage selected = row;
    selected.fill(QColor(160, 200, 240));
    QImage shading(kBitmapWidth, kAreaHeight, QImage::Format_Grayscale8);
    shading.fill(128); // halves every byte
    return {background, row, selected, shading};
}

std::unique_ptr<TList_item> Record(uint8_t grey, bool selected, const QString& name = "clip.mp4") {
    auto item = std::make_unique<TList_item>();
    item->Thumbnail = TFastBMP(100, 80);
    item->Thumbnail.FillColor(grey, grey, grey);
    item->Selected = selected;
    item->ShortName = name;
    return item;
}

TEST(VideoListPainterTest, DrawsThumbnailsFromTheScrolledRowThenShades) {
    TVideoList videos;
    videos.push_back(Record(10, false));
    videos.push_back(Record(100, true));
    videos.push_back(Record(250, false));
    const QImage picture = PaintVideoList(videos, 100, FlatArtwork());
    ASSERT_EQ(picture.size(), QSize(435, 408));
    // Record 1 starts at y = -19, record 2 at 62; thumbnails sit at (2, y + 2); shading halves.
    EXPECT_EQ(picture.pixelColor(50, 0), QColor(50, 50, 50));
    EXPECT_EQ(picture.pixelColor(50, 62 + 2 + 40), QColor(125, 125, 125));
    // The selected row's picture beside the thumbnail; below the last row the background.
    EXPECT_EQ(picture.pixelColor(400, 30), QColor(80, 100, 120));
    EXPECT_EQ(picture.pixelColor(400, 62 + 81 + 5), QColor(100, 100, 100));
}

// What the shortening rule lets through must show whole in the name box (110 … 390), whatever
// face stands in for the list's font.
TEST(VideoListPainterTest, ShortenedNamesFitTheNameBox) {
    constexpr int kNameWidth = 281;
    const QString exactly45 = "/home/someone/Videos/Holiday 2012/clip001.avi";
    ASSERT_EQ(exactly45.size(), 45);
    const QString longPath = "/home/someone/Videos/Holiday 2012/Beach trip with friends/Day one/clip.avi";
    const QString noFolders = "MAXIMUM_QUALITY_WEDDING_HIGHLIGHTS_RECORDING_FINAL_CUT.MKV";
    const QFont listFont = VideoListFont();
    for (const QString& path : {exactly45, longPath, noFolders}) {
        const QString shown = ShortenPath(path, 45);
        ASSERT_LE(shown.size(), 47) << shown.toStdString();
        const QFont font = NarrowedToFit(listFont, shown, kNameWidth);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), kNameWidth) << shown.toStdString();
        EXPECT_EQ(QFontMetrics(font).ascent(), QFontMetrics(listFont).ascent()) << shown.toStdString();
    }
    EXPECT_EQ(NarrowedToFit(listFont, "clip.mp4", kNameWidth), listFont); // short names keep the face

    // Drawn in a row, the name ends in its own last letter, not in an ellipsis: the final "i" has ink
    // up to the x-height, where the dots of an ellipsis have none.
    TVideoList videos;
    videos.push_back(Record(10, false, exactly45));
    const QImage picture = PaintVideoList(videos, 0, FlatArtwork());
    const QFontMetrics metrics(listFont);
    const int baseline = 10 + metrics.ascent();
    const auto inked = [&](int x, int y) { return picture.pixelColor(x, y).red() < 100; };
    int lastInked = 0;
    for (int x = 110; x < 400; ++x) {
        for (int y = baseline - metrics.ascent(); y <= baseline; ++y) {
            lastInked = inked(x, y) ? x : lastInked;
        }
    }
    ASSERT_GT(lastInked, 110);
    EXPECT_LE(lastInked, 390);
    bool tallInk = false;
    for (int x = lastInked - 2; x <= lastInked; ++x) {
        for (int y = baseline - metrics.xHeight() + 1; y < baseline - 3; ++y) {
            tallInk = tallInk || inked(x, y);
        }
    }
    EXPECT_TRUE(tallInk) << "the name ends in an ellipsis";
}

// A name with accents and CJK letters (drawn from a fallback font) sits on the same baseline as any
// other: the letters both names share land on the same pixels of their rows.
TEST(VideoListPainterTest, NamesWithFallbackLettersKeepTheBaseline) {
    TVideoList videos;
    videos.push_back(Record(10, false, "clip one.mp4"));
    videos.push_back(Record(10, false, QString::fromUtf8("clip été 日本の旅.mp4")));
    const QImage picture = PaintVideoList(videos, 0, FlatArtwork());
    const int sharedWidth = QFontMetrics(VideoListFont()).horizontalAdvance("cli");
    int inked = 0;
    for (int y = 0; y < 25; ++y) {
        for (int x = 110; x < 110 + sharedWidth; ++x) {
            ASSERT_EQ(picture.pixel(x, y), picture.pixel(x, 81 + y)) << x << "," << y;
            inked += picture.pixelColor(x, y).red() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 10); // the letters are there
}

} // namespace

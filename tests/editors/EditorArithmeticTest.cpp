// The editors' arithmetic without windows: time texts, timeline widths and columns in both
// scales, slider places and values both ways, the text presets and auto-size ratios.
#include <gtest/gtest.h>

#include "editors/TextEditorLogic.h"
#include "editors/TimelineMath.h"
#include "editors/TimelinePainter.h"
#include "widgets/WindowPlacement.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int64_t kSecond = 1000000;

TEST(EditorTimeline, FormatsTimesWithUnboundedHours) {
    const struct {
        int64_t Time;
        const char* Text;
    } cases[] = {{0, "00:00:00"},
                 {59'999'999, "00:00:59"},
                 {61 * kSecond, "00:01:01"},
                 {3600 * kSecond + 5 * 60 * kSecond + 9 * kSecond, "01:05:09"},
                 {125LL * 3600 * kSecond, "125:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EditorTimeline::FormatTime(c.Time), QString::fromLatin1(c.Text)) << c.Time;
    }
}

TEST(EditorTimeline, WidthsColumnsAndSeekTimesInBothScales) {
    using namespace EditorTimeline;
    // A 90-second video: 95 pixels in minutes, 4520 in seconds; a two-hour one 360 020.
    EXPECT_EQ(Width(90 * kSecond, false), 95);
    EXPECT_EQ(Width(90 * kSecond, true), 4520);
    EXPECT_EQ(Width(7200 * kSecond, true), 360020);
    // Switching to seconds puts the playhead at (x − 10) × 60 + 10, and back again.
    EXPECT_EQ(ColumnAfterScaleToggle(30, false), 1210);
    EXPECT_EQ(ColumnAfterScaleToggle(1210, true), 30);

    // 120 s in minutes (W = 120): a key at 61.3 s stands at column 61, whose time is 61.2 s.
    const int width = Width(120 * kSecond, false);
    ASSERT_EQ(width, 120);
    EXPECT_EQ(KeyColumn(61'300'000, 120 * kSecond, width), 61);
    EXPECT_EQ(TicksToTime(TicksOfColumn(61, false)), 61'200'000);
    EXPECT_EQ(TicksToTime(TicksOfColumn(61, true)), 1'020'000);
    EXPECT_EQ(SeekTimeOfColumn(61, 120 * kSecond, width), 61'200'000);
    EXPECT_EQ(SeekTimeOfColumn(10, 120 * kSecond, width), 0);
    // Playback's playhead truncates; its ticks are the exact time.
    EXPECT_EQ(PlayheadColumn(61'199'999, 120 * kSecond, width), 60);
    EXPECT_DOUBLE_EQ(TicksOfTime(61'300'000), 3065.0);
}

TEST(EditorTimeline, AnUnknownDurationNeverDivides) {
    using namespace EditorTimeline;
    EXPECT_EQ(Width(0, true), 20);
    EXPECT_EQ(KeyColumn(5 * kSecond, 0, 20), 10);
    EXPECT_EQ(PlayheadColumn(5 * kSecond, 0, 20), 10);
    EXPECT_EQ(SeekTimeOfColumn(15, 0, 20), 0);
    EXPECT_EQ(SeekTimeOfColumn(15, 10 * kSecond, 20), 0); // an axis without length
    EXPECT_EQ(EditorSeekBar::KnobForTime(5 * kSecond, 0), EditorSeekBar::kStart);
}

TEST(EditorTimeline, OpensOnTheScaleThatShowsTheVideoBest) {
    // 896 visible pixels: seconds while the seconds axis is nearer that width than the minutes
    // axis is (by ratio), up to 138.8 s.
    const struct {
        int64_t Duration;
        bool Seconds;
    } cases[] = {{1 * kSecond, true},    {10 * kSecond, true},   {138 * kSecond, true},
                 {139 * kSecond, false}, {600 * kSecond, false}, {7200 * kSecond, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(EditorTimeline::BestScaleIsSeconds(c.Duration, 896), c.Seconds) << c.Duration;
    }
}

// The axis's last number stands on the right margin; it is drawn whole inside the timeline.
TEST(EditorTimeline, TheLastNumberIsDrawnWhole) {
    for (const int64_t duration : {10 * kSecond, 100 * kSecond}) {
        TTimelineScene scene;
        scene.Width = EditorTimeline::Width(duration, true);
        scene.ScrollPos = scene.Width > 896 ? scene.Width - 896 : 0;
        QImage timeline(scene.Width, scene.Height, QImage::Format_RGB32);
        QPainter painter(&timeline);
        PaintTimeline(painter, scene, TimelineRuler(scene.ScrollPos, scene.Height));
        painter.end();
        const QString number = QString::number(duration / kSecond);
        const int numberWidth = QFontMetrics(QFont()).horizontalAdvance(number);
        // The number's green reaches the last columns of its width, not only the axis's.
        int rightmostGreen = -1;
        for (int y = 16; y < 40; ++y) {
            for (int x = scene.Width - 10; x < scene.Width; ++x) {
                if (qGreen(timeline.pixel(x, y)) > 100 && qRed(timeline.pixel(x, y)) < 50) {
                    rightmostGreen = std::max(rightmostGreen, x);
                }
            }
        }
        EXPECT_GT(rightmostGreen, scene.Width - 10 + numberWidth / 4) << number.toStdString();
    }
}

TEST(EditorTimeline, TheRulerIsPlacedAtTheScrollPosition) {
    const struct {
        int Scroll, FirstUnit, Column;
    } cases[] = {{0, 0, 10}, {30, 0, 10}, {60, 0, 10}, {120, 1, 60}, {360000, 7199, 359960}};
    for (const auto& c : cases) {
        EXPECT_EQ(RulerFirstUnit(c.Scroll), c.FirstUnit) << c.Scroll;
        EXPECT_EQ(RulerColumn(c.Scroll), c.Column) << c.Scroll;
        // Unit n stands at column 10 + 50 × n.
        EXPECT_EQ(RulerColumn(c.Scroll), 10 + 50 * RulerFirstUnit(c.Scroll)) << c.Scroll;
    }
    EXPECT_EQ(TimelineRuler(360000, 80).size(), QSize(1100, 80));
}

TEST(EditorSliders, KnobPlacesAndValuesBothWays) {
    using namespace EditorPropertySlider;
    const struct { int Knob, Opacity, Percent; } opacities[] = {{551, 0, 0}, {631, 128, 50}, {711, 255, 100}};
    for (const auto& c : opacities) {
        EXPECT_EQ(OpacityForKnob(c.Knob), c.Opacity);
        EXPECT_EQ(OpacityPercent(c.Opacity), c.Percent);
        EXPECT_EQ(KnobForOpacity(c.Opacity), c.Knob);
    }
    // The rotation knob at its right end with a factor of 3: 360 shown, 1080 stored, 3 read back.
    EXPECT_EQ(AngleForKnob(711), 360);
    EXPECT_EQ(RotationFor(711, 3), 1080);
    EXPECT_EQ(KnobForAngle(360), 711);
    EXPECT_EQ(FactorFor(1080, 360), 3);
    EXPECT_EQ(FactorFor(0, 0), 1);
    EXPECT_FALSE(KnobCanMoveTo(550));
    EXPECT_TRUE(KnobCanMoveTo(711));
    EXPECT_FALSE(KnobCanMoveTo(712));

    // The tile gap: 0..100 over 639..711.
    EXPECT_EQ(TileGapSlider::GapForKnob(639), 0);
    EXPECT_EQ(TileGapSlider::GapForKnob(711), 100);
    EXPECT_EQ(TileGapSlider::KnobForGap(100), 711);
    EXPECT_EQ(TileGapSlider::KnobForGap(50), 675);

    // The position slider: a 433-pixel track from 27.
    EXPECT_EQ(EditorSeekBar::KnobForTime(60 * kSecond, 120 * kSecond), 243);
    EXPECT_EQ(EditorSeekBar::TimeForKnob(243, 120 * kSecond), 216 * 277136);
}

TEST(TextPresets, PlaceTheBlockWithFontSizedMargins) {
    TMyTEXT_LAYER record;
    record.FontSize = 40;
    record.BlockWidth = 400;
    record.BlockHeight = 50;
    record.LineHeight = 50;
    const QSize frame(1280, 720);
    const struct {
        int Button;
        QPoint Position;
    } cases[] = {{1, {2, 6}}, {5, {34, 53}}, {9, {67, 97}}, {3, {67, 6}}, {7, {2, 97}}};
    for (const auto& c : cases) {
        EXPECT_EQ(PresetPosition(c.Button, record, frame), c.Position) << c.Button;
    }
}

TEST(TextAutoSize, TiesSizeAndSpacingToTheFrame) {
    TMyTEXT_LAYER record;
    record.FontSize = 32;
    record.LineSpacing = 18;
    CaptureAutoSizeRatios(record, QSize(640, 360));
    EXPECT_DOUBLE_EQ(record.AutoFontRatio, 0.05);
    EXPECT_DOUBLE_EQ(record.AutoSpacingRatio, 0.05);
    CaptureAutoSizeRatios(record, QSize()); // nothing decoded: the ratios stay
    EXPECT_DOUBLE_EQ(record.AutoFontRatio, 0.05);
}

} // namespace

namespace {

// Where the "Font" dialog goes beside an 896 × 585 editor whose preview is its left 481 pixels.
TEST(WindowPlacement, BesideTheOwnerElseClearOfWhatMustStayVisible) {
    const QSize dialog(500, 400);
    const struct {
        const char* Case;
        QRect Screen;
        QRect Owner;
        QPoint Expected;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, {100, 200, 896, 585}, {996, 200}},
        {"room on the left only", {0, 0, 1920, 1080}, {900, 200, 896, 585}, {400, 200}},
        {"slid up to stay on the screen", {0, 0, 1920, 800}, {100, 500, 896, 585}, {996, 400}},
        {"no room beside: over the controls, clear of the preview",
         {0, 0, 1280, 1024},
         {192, 100, 896, 585},
         {192 + 481, 100}},
        {"too small for anything: at the right edge", {0, 0, 800, 600}, {0, 0, 800, 585}, {300, 0}},
    };
    for (const auto& c : cases) {
        const QRect preview(c.Owner.topLeft() + QPoint(0, 24), QSize(481, 361));
        const QPoint placed = BesideWindow(c.Screen, c.Owner, preview, dialog);
        EXPECT_EQ(placed, c.Expected) << c.Case;
        EXPECT_TRUE(c.Screen.contains(QRect(placed, dialog))) << c.Case;
    }
}

} // namespace

/*
 * Drives TZemButton with synthetic enter, leave and mouse events and steps its fade timer by hand
 * through FadeTimerTick, so each test knows exactly which picture the button shows. FlatStrip
 * gives the four cells distinct flat colours, so ShownCell can name the shown cell. Per the tests,
 * cell 0 is normal, 1 hover, 2 pressed and 3 disabled. Any other picture is a blend and is read
 * through its red byte.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "widgets/ButtonArtwork.h"
#include "widgets/ZemButton.h"

namespace {

// A strip whose four cells are flat colours, so every shown picture can be told apart.
QImage FlatStrip(int cellWidth, int cellHeight) {
    QImage strip(4 * cellWidth, cellHeight, QImage::Format_RGB888);
    // Normal red 0 and hover red 200 make the red of a blend (level × 200) >> 8, which the fade
    // checks below compare against.
    const QColor colours[4] = {QColor(0, 0, 0), QColor(200, 100, 250), QColor(0, 255, 0), QColor(90, 90, 90)};
    for (int cell = 0; cell < 4; ++cell) {
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                strip.setPixelColor(cell * cellWidth + x, y, colours[cell]);
            }
        }
    }
    return strip;
}

void Enter(TZemButton& button) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &event);
}

void Leave(TZemButton& button) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &event);
}

// The cell the button shows, or -1 for a blend.
int ShownCell(const TZemButton& button) {
    for (int cell = 0; cell < 4; ++cell) {
        if (button.Shown() == button.Cell(cell)) {
            return cell;
        }
    }
    return -1;
}

// Ticks by hand until the button stops its own timer. A fade that never finished would loop here
// forever.
void FinishFade(TZemButton& button) {
    while (button.FadeTimerActive()) {
        button.FadeTimerTick();
    }
}

class ZemButtonTest : public ::testing::Test {
protected:
    ZemButtonTest() { button.SetPicture(FlatStrip(67, 22)); }
    TZemButton button;
};

} // namespace

TEST(ZemButton, PictureSizesTheButtonAndTurnsFadingOn) {
    TZemButton button;
    // Without a picture the button keeps 105 × 105 and Ani stays off. A null image counts as no
    // picture.
    EXPECT_EQ(button.size(), QSize(105, 105));
    EXPECT_FALSE(button.Ani());
    button.SetPicture(QImage());
    EXPECT_FALSE(button.Ani());
    EXPECT_EQ(button.size(), QSize(105, 105));
    button.SetPicture(MakeButtonStrip("Ok", 67, 22));
    EXPECT_EQ(button.Picture().size(), QSize(268, 22));
    // The strip is four cells wide, so the button takes the size of one cell: 268 / 4 = 67.
    EXPECT_EQ(button.size(), QSize(67, 22));
    EXPECT_TRUE(button.Ani());
    EXPECT_EQ(ShownCell(button), 0);
}

TEST_F(ZemButtonTest, FadesInToTheHoverCellAndOutFromTheLevelReached) {
    QSignalSpy entered(&button, &TZemButton::MouseEnter);
    Enter(button);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(button.FadeTimerActive());
    for (int i = 0; i < 5; ++i) {
        button.FadeTimerTick();
    }
    EXPECT_EQ(ShownCell(button), -1);
    // level 40: 0 + (40 × 200) >> 8 = 31
    EXPECT_EQ(button.Shown().pixelColor(0, 0).red(), 31);

    Leave(button);
    // Five ticks in reached level 50, although the last blend shown was 40. The first tick out
    // blends at 50: (50 × 200) >> 8 = 39.
    button.FadeTimerTick();
    EXPECT_EQ(button.Shown().pixelColor(0, 0).red(), (50 * 200) >> 8);
    FinishFade(button);
    EXPECT_EQ(ShownCell(button), 0);

    Enter(button);
    FinishFade(button);
    EXPECT_EQ(ShownCell(button), 1);
}

TEST_F(ZemButtonTest, WithoutAniEnterAndLeaveSwitchAtOnce) {
    button.SetAni(false);
    Enter(button);
    EXPECT_FALSE(button.FadeTimerActive());
    EXPECT_EQ(ShownCell(button), 1);
    Leave(button);
    EXPECT_EQ(ShownCell(button), 0);
}

TEST_F(ZemButtonTest, ClickNeedsPressAndReleaseOverTheButton) {
    QSignalSpy clicks(&button, &TZemButton::Click);
    QSignalSpy downs(&button, &TZemButton::MouseDown);
    QSignalSpy ups(&button, &TZemButton::MouseUp);
    Enter(button);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.FadeTimerActive());
    EXPECT_EQ(ShownCell(button), 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownCell(button), 1);
    EXPECT_EQ(clicks.count(), 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // Released at x = 200, past the 67-pixel width: MouseDown and MouseUp still fire but Click
    // does not, and the button goes back to the hover cell.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(ShownCell(button), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(downs.count(), 2);
    EXPECT_EQ(ups.count(), 2);

    QSignalSpy moves(&button, &TZemButton::MouseMove);
    QMouseEvent hover(QEvent::MouseMove, QPointF(7, 8), button.mapToGlobal(QPointF(7, 8)), Qt::NoButton,
                      Qt::NoButton, {});
    QCoreApplication::sendEvent(&button, &hover);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(7, 8));

    // After a click the fade out starts from the hover level.
    Leave(button);
    button.FadeTimerTick();
    // (255 × 200) >> 8 = 199, the full hover colour blended at level 255.
    EXPECT_EQ(button.Shown().pixelColor(0, 0).red(), (255 * 200) >> 8);
}

// Options → Cancel → Options: the window closed under the mouse, so no leave came.
TEST(ZemButton, AButtonWhoseWindowClosesIsAtRestWhenItComesBack) {
    QWidget dialog;
    auto* cancel = new TZemButton(&dialog);
    cancel->SetPicture(FlatStrip(67, 22));
    auto* other = new TZemButton(&dialog);
    other->SetPicture(FlatStrip(67, 22));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    Enter(*cancel);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(5, 5), cancel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(cancel, &click);
    }
    ASSERT_EQ(ShownCell(*cancel), 1);
    // Five ticks leave this button mid-blend, so the hide below is checked against a running fade.
    Enter(*other); // half way through its fade in
    for (int i = 0; i < 5; ++i) {
        other->FadeTimerTick();
    }
    ASSERT_EQ(ShownCell(*other), -1);
    dialog.hide();
    EXPECT_FALSE(other->FadeTimerActive());

    dialog.show();
    EXPECT_EQ(ShownCell(*cancel), 0);
    EXPECT_EQ(ShownCell(*other), 0);
    Enter(*other); // a new fade in starts from the normal cell
    other->FadeTimerTick();
    other->FadeTimerTick();
    // Two ticks blend 0 and then 10: (10 × 200) >> 8 = 7, so no level carried over from before the
    // hide.
    EXPECT_EQ(other->Shown().pixelColor(0, 0).red(), (10 * 200) >> 8);
}

TEST_F(ZemButtonTest, DisabledShowsCellThreeAndIgnoresTheMouse) {
    QSignalSpy clicks(&button, &TZemButton::Click);
    button.setEnabled(false);
    EXPECT_EQ(ShownCell(button), 3);
    Enter(button);
    EXPECT_FALSE(button.FadeTimerActive());
    EXPECT_EQ(ShownCell(button), 3);
    // mouseClick sends both press and release, and neither counts while disabled.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(ShownCell(button), 3);

    // Enabled under the mouse: the normal cell until the mouse leaves and enters again.
    button.setEnabled(true);
    EXPECT_EQ(ShownCell(button), 0);
    Leave(button);
    FinishFade(button);
    Enter(button);
    FinishFade(button);
    EXPECT_EQ(ShownCell(button), 1);
}

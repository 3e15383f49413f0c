// The editors' seek drag on the offscreen platform with the real media engine: while the playhead
// or the position knob is dragged the preview shows the nearest key frame's picture at once, and
// the exact picture of where the drag stops once the mouse lets go.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "EditorClip.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/TextEditor.h"
#include "editors/TimelineMath.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int64_t kSecond = 1000000;

// The clip's picture at `timeUs` as the preview shows it, from a decoder of its own.
QImage PictureAt(int64_t timeUs) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    decoder->SetOutputDepth(32);
    TFastBMP picture;
    if (!decoder->Open(EditorClip()) || !decoder->Seek(timeUs) || !decoder->DecodeNextVideoFrame() ||
        !decoder->CopyPicture(picture)) {
        return {};
    }
    return picture.AsQImage().copy();
}

class EditorSeekDrag : public testing::Test {
protected:
    EditorSeekDrag() {
        video_.FileName = EditorClip(); // 10 pictures a second, key frames at 0 and 1.2 s
        video_.Duration = 2 * kSecond;
        state_.SecondsScale = true; // columns 10..110, 50 a second
        editor_.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor_.Display->Picture().isNull(); }, 10000));
    }

    QTemporaryDir folder_;
    TLayerList layers_;
    TEditorState state_;
    TFastBMP frame_;
    std::unique_ptr<TFFDecoder> decoder_ = MediaEngineInstance()->NewDecoder();
    TList_item video_;
    TADD_TEXT_Form editor_{
        TEditorSources{layers_, state_, frame_, *decoder_, [this] { return &video_; }, [] { return false; }},
        folder_.path() + QLatin1Char('/')};
};

TEST_F(EditorSeekDrag, ShowsTheNearestKeyFrameWhileDraggingAndTheExactPictureWhereItStops) {
    const QImage keyFrame = PictureAt(1200000);
    const auto column = [](int64_t timeUs) {
        return static_cast<int>(EditorTimeline::kMargin + timeUs * 50 / kSecond);
    };
    const struct {
        const char* how;
        std::function<void()> grab;
        std::function<void(int64_t timeUs)> move;
        std::function<void()> release;
    } drags[] = {
        {"playhead",
         [&] {
             const QPoint grip(state_.PlayheadX, 5);
             editor_.TimeLineMouseMove(grip);
             editor_.TimeLineMouseDown(grip, false);
         },
         [&](int64_t timeUs) {
             editor_.TimeLineMouseMove({column(timeUs), 5});
         },
         [&] { editor_.TimeLineMouseUp(); }},
        {"position knob", [&] { editor_.JD_Button->MouseDown(); },
         [&](int64_t timeUs) {
             editor_.SeekKnobMoved(EditorSeekBar::KnobForTime(timeUs, video_.Duration), true);
         },
         [&] { editor_.JD_Button->MouseUp(); }},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.how);
        editor_.Stop_ButtonClick();
        drag.grab();
        drag.move(940000); // the key frame at 1.2 s is nearer than the one at 0
        EXPECT_EQ(decoder_->FrameTime(), 1200000);
        EXPECT_EQ(editor_.Display->Picture(), keyFrame);
        drag.move(1040000);
        EXPECT_EQ(decoder_->FrameTime(), 1200000);

        drag.release(); // the first picture at or after 1.04 s
        EXPECT_EQ(decoder_->FrameTime(), 1100000);
        const QImage exact = PictureAt(1100000);
        ASSERT_FALSE(exact.isNull());
        EXPECT_NE(exact, keyFrame);
        EXPECT_EQ(editor_.Display->Picture(), exact);
        EXPECT_EQ(editor_.Label10->text(), QStringLiteral("00:00:01"));
    }
}

} // namespace

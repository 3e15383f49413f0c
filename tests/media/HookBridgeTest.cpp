// Drawing on decoded pictures: only the area the hook changed is converted back, every other
// byte of the picture stays as decoded.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>

#include "media/engine/HookBridge.h"

namespace {

class HookOnly final : public TaskControl {
public:
    explicit HookOnly(std::function<void(THookInfo&)> hook) : hook_(std::move(hook)) {}
    bool StopRequested() override { return false; }
    void WaitWhilePaused() override {}
    void Progress(int64_t, int64_t) override {}
    bool HookAttached() override { return true; }
    void CallHook(THookInfo& info) override { hook_(info); }

private:
    std::function<void(THookInfo&)> hook_;
};

FramePtr NoisyFrame(int width, int height) {
    FramePtr frame = NewFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 0);
    std::mt19937 random(5);
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < frame->linesize[plane]; ++x) {
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<uint8_t>(16 + random() % 220);
            }
        }
    }
    return frame;
}

// Bytes of `plane` inside (true) or outside (false) `area` that differ between two frames.
int DifferingBytes(const AVFrame* a, const AVFrame* b, int plane, QRect area, bool inside) {
    const int shift = plane == 0 ? 0 : 1;
    const QRect scaled(area.left() >> shift, area.top() >> shift, area.width() >> shift,
                       area.height() >> shift);
    int count = 0;
    for (int y = 0; y < (a->height >> shift); ++y) {
        for (int x = 0; x < (a->width >> shift); ++x) {
            const bool differs =
                a->data[plane][y * a->linesize[plane] + x] != b->data[plane][y * b->linesize[plane] + x];
            count += differs && scaled.contains(x, y) == inside;
        }
    }
    return count;
}

void PaintBox(THookInfo& info, QRect box, bool report) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            uint8_t* pixel = info.HookFrame.Pixel(x, y);
            pixel[0] = 0;
            pixel[1] = 0;
            pixel[2] = 255;
        }
    }
    info.TouchedReported = report;
    if (report) {
        info.TouchedRects = {box};
    }
}

TEST(HookBridge, WritesBackOnlyTheChangedArea) {
    const QRect box(11, 9, 20, 14);
    const QRect aligned(10, 8, 22, 16); // widened to whole 2×2 chroma samples
    for (const bool report : {true, false}) {
        SCOPED_TRACE(report ? "hook reports its area" : "area found by comparison");
        int64_t seenTime = -1;
        HookOnly control([&](THookInfo& info) {
            seenTime = info.HookTime;
            EXPECT_EQ(info.HookFrame.BytesPerPixel(), 4);
            PaintBox(info, box, report);
        });
        HookBridge bridge(control, 4);
        for (int round = 0; round < 2;
             ++round) { // the second round runs without the "before" copy when reported
            FramePtr frame = NoisyFrame(64, 48);
            FramePtr original(av_frame_clone(frame.get()));
            av_frame_make_writable(original.get());
            FramePtr replacement;
            std::string error;
            ASSERT_TRUE(bridge.Apply(frame.get(), 1234, replacement, &error)) << error;
            EXPECT_EQ(replacement, nullptr);
            EXPECT_EQ(seenTime, 1234);
            for (int plane = 0; plane < 3; ++plane) {
                EXPECT_EQ(DifferingBytes(frame.get(), original.get(), plane, aligned, false), 0) << plane;
                EXPECT_GT(DifferingBytes(frame.get(), original.get(), plane, aligned, true), 0) << plane;
            }
        }
    }
}

TEST(HookBridge, AHookThatDrawsNothingLeavesThePictureAlone) {
    HookOnly control([](THookInfo&) {});
    HookBridge bridge(control, 3);
    FramePtr frame = NoisyFrame(64, 48);
    FramePtr original(av_frame_clone(frame.get()));
    FramePtr replacement;
    std::string error;
    ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error));
    EXPECT_EQ(frame->data[0], original->data[0]); // not even made writable
}

// Restores FFmpeg's allocation limit when the test ends, however it ends.
struct AllocationLimit {
    explicit AllocationLimit(size_t bytes) { av_max_alloc(bytes); }
    ~AllocationLimit() { av_max_alloc(INT_MAX); }
};

TEST(HookBridge, RunningOutOfMemoryForTheCopyFailsWithAMessage) {
    bool report = true;
    HookOnly control([&report](THookInfo& info) { PaintBox(info, QRect(2, 2, 4, 4), report); });
    HookBridge bridge(control, 4);
    FramePtr replacement;
    std::string error;
    // The first picture is compared with a copy; once the hook reports its areas no copy is made.
    // When it stops reporting, the next picture (here of a new size) needs a new copy.
    FramePtr small = NoisyFrame(64, 48);
    ASSERT_TRUE(bridge.Apply(small.get(), 0, replacement, &error)) << error;
    report = false;
    FramePtr frame = NoisyFrame(320, 240);
    ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error;
    {
        const AllocationLimit limit(100000); // below one 320 × 240 B,G,R,A picture
        EXPECT_FALSE(bridge.Apply(frame.get(), 0, replacement, &error));
        EXPECT_NE(error.find("out of memory"), std::string::npos) << error;
    }
    error.clear();
    EXPECT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error; // allocated afresh
}

TEST(HookBridge, ChangedAreaAndAlignment) {
    TFastBMP before(16, 8, 4);
    TFastBMP after(16, 8, 4);
    EXPECT_TRUE(ChangedArea(before, after).isEmpty());
    after.Pixel(3, 2)[1] = 9;
    after.Pixel(12, 5)[3] = 1;
    EXPECT_EQ(ChangedArea(before, after), QRect(QPoint(3, 2), QPoint(12, 5)));
    EXPECT_EQ(AlignedArea(QRect(3, 3, 4, 4), AV_PIX_FMT_YUV420P, 16, 8), QRect(2, 2, 6, 6));
    EXPECT_EQ(AlignedArea(QRect(13, 5, 9, 9), AV_PIX_FMT_YUV420P, 15, 7), QRect(12, 4, 3, 3));
    EXPECT_EQ(AlignedArea(QRect(3, 3, 4, 4), AV_PIX_FMT_YUV444P, 16, 8), QRect(3, 3, 4, 4));
}

} // namespace

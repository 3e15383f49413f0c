// Drawing on decoded pictures: only the area the hook changed is converted back, every other
// byte of the picture stays as decoded.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include "HookOnly.h"
#include "media/engine/HookBridge.h"

namespace {

// Tests that the bridge hands each decoded picture to a hook as a bitmap and writes back into the
// frame only the area the hook changed, widened to whole chroma samples. NoisyFrame fills YUV
// 4:2:0 frames with seeded noise so that any stray write shows, and DifferingBytes counts the
// bytes of a plane that differ inside or outside an area. Hooks come through HookOnly and paint or
// invert boxes, either reporting the rectangles they touched or leaving the bridge to find them.
// Several tests drive one bridge over many pictures, so what it keeps between calls is exercised
// too.
FramePtr NoisyFrame(int width, int height, unsigned seed = 5) {
    FramePtr frame = NewFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 0);
    std::mt19937 random(seed);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes of 4:2:0 have half the rows: a 48-row picture has 24 rows of U and of V.
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            // Runs to linesize, not width, so the padding past each row is noise as well.
            for (int x = 0; x < frame->linesize[plane]; ++x) {
                // 16 plus 0..219 keeps every byte within 16..235.
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<uint8_t>(16 + random() % 220);
            }
        }
    }
    return frame;
}

// Bytes of `plane` inside (true) or outside (false) `area` that differ between two frames.
int DifferingBytes(const AVFrame* a, const AVFrame* b, int plane, QRect area, bool inside) {
    // Chroma coordinates are halved, which matches the 4:2:0 frames these tests build.
    const int shift = plane == 0 ? 0 : 1;
    // The aligned area (10, 8, 22, 16) becomes (5, 4, 11, 8) in a chroma plane; even edges make
    // the halving exact.
    const QRect scaled(area.left() >> shift, area.top() >> shift, area.width() >> shift,
                       area.height() >> shift);
    int count = 0;
    // Only visible samples are compared; padding bytes are never counted.
    for (int y = 0; y < (a->height >> shift); ++y) {
        for (int x = 0; x < (a->width >> shift); ++x) {
            const bool differs =
                a->data[plane][y * a->linesize[plane] + x] != b->data[plane][y * b->linesize[plane] + x];
            // With an empty area and inside false, every differing byte of the plane is counted.
            count += differs && scaled.contains(x, y) == inside;
        }
    }
    return count;
}

// Bytes 0, 1, 2 are B, G, R, so the box turns red; TouchedRects is only set when reporting,
// otherwise it keeps what it held.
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
    // The box covers x 11..30 and y 9..22; rounding out to even edges gives x 10..31 and y 8..23,
    // that is 22 by 16.
    const QRect aligned(10, 8, 22, 16); // widened to whole 2×2 chroma samples
    // Both the path where the hook reports its area and the path where the bridge finds it by
    // comparison must give the same write-back.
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
            // A clone shares the frame's buffers; making it writable gives it its own copy, so the
            // in-place write into frame does not show in original.
            FramePtr original(av_frame_clone(frame.get()));
            av_frame_make_writable(original.get());
            FramePtr replacement;
            std::string error;
            ASSERT_TRUE(bridge.Apply(frame.get(), 1234, replacement, &error)) << error;
            // The result is written into frame itself; no replacement frame is produced.
            EXPECT_EQ(replacement, nullptr);
            EXPECT_EQ(seenTime, 1234);
            for (int plane = 0; plane < 3; ++plane) {
                // No byte outside the aligned area may change in any plane, while each plane must
                // change inside it.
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
    // The clone shares frame's buffer, so making frame writable would have copied it and moved
    // data[0]; the same pointer shows nothing was written.
    EXPECT_EQ(frame->data[0], original->data[0]); // not even made writable
}

// Restores FFmpeg's allocation limit when the test ends, however it ends.
struct AllocationLimit {
    // av_max_alloc caps every single allocation made through FFmpeg's allocator; INT_MAX restores
    // its default.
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
        // 320 × 240 × 4 bytes is 307200, three times the limit.
        const AllocationLimit limit(100000); // below one 320 × 240 B,G,R,A picture
        EXPECT_FALSE(bridge.Apply(frame.get(), 0, replacement, &error));
        EXPECT_NE(error.find("out of memory"), std::string::npos) << error;
    }
    // Cleared so that the next check sees only a message from the next call.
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
    // (3, 3, 4, 4) covers 3..6; rounding out to even edges gives 2..7, that is (2, 2, 6, 6).
    EXPECT_EQ(AlignedArea(QRect(3, 3, 4, 4), AV_PIX_FMT_YUV420P, 16, 8), QRect(2, 2, 6, 6));
    // The area x 13..21, y 5..13 is first clipped to the 15 × 7 picture, giving x 13..14 and y
    // 5..6; rounding the start down gives (12, 4, 3, 3), the odd right edge staying at 14.
    EXPECT_EQ(AlignedArea(QRect(13, 5, 9, 9), AV_PIX_FMT_YUV420P, 15, 7), QRect(12, 4, 3, 3));
    // 4:4:4 has no chroma subsampling, so the area is kept as given.
    EXPECT_EQ(AlignedArea(QRect(3, 3, 4, 4), AV_PIX_FMT_YUV444P, 16, 8), QRect(3, 3, 4, 4));
}

// `frame` in another pixel format, through the scaler.
FramePtr Converted(const AVFrame* frame, AVPixelFormat format) {
    FramePtr result = NewPicture(frame->width, frame->height, format);
    // Same size in and out, so only the pixel format changes; SWS_POINT copies nearest samples
    // without blending.
    SwsContext* context =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, format, SWS_POINT, nullptr, nullptr, nullptr);
    sws_scale(context, frame->data, frame->linesize, 0, frame->height, result->data, result->linesize);
    sws_freeContext(context);
    return result;
}

TEST(HookBridge, ConvertedAreasHoldTheWholePicturesPixels) {
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV422P,
                                     AV_PIX_FMT_YUV444P, AV_PIX_FMT_NV12,     AV_PIX_FMT_YUV420P10LE,
                                     AV_PIX_FMT_YUVA420P};
    // 336 × 186 has an odd chroma height of 93 and a width not a multiple of 16.
    for (const QSize size : {QSize(64, 48), QSize(336, 186)}) {
        const FramePtr noisy = NoisyFrame(size.width(), size.height());
        // The last two areas run past the right edge and bottom, checking that areas at and beyond
        // the border are converted correctly.
        const std::vector<QRect> areas = {QRect(0, 0, 10, 10), QRect(37, 21, 19, 17),
                                          QRect(size.width() - 5, size.height() - 7, 5, 7),
                                          QRect(size.width() - 30, 3, 40, size.height())};
        for (const AVPixelFormat format : formats) {
            const FramePtr frame = Converted(noisy.get(), format);
            ASSERT_TRUE(PictureConverter::CanReadAreas(frame.get()));
            for (const int bytesPerPixel : {3, 4}) {
                SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(format) << " " << size.width() << "x"
                                                << size.height() << " " << bytesPerPixel);
                PictureConverter converter;
                const FramePtr whole = converter.ToBitmapFrame(frame.get(), bytesPerPixel);
                const FramePtr parts = converter.ToBitmapAreas(frame.get(), areas, bytesPerPixel);
                ASSERT_TRUE(whole && parts);
                int differing = 0;
                for (const QRect& area : areas) {
                    // Areas are clipped to the picture before comparing, since some run past it.
                    const QRect inside = area.intersected(QRect(QPoint(0, 0), size));
                    for (int y = inside.top(); y <= inside.bottom(); ++y) {
                        // Counts rows, not bytes, whose pixels differ between the whole and the
                        // area-only conversion.
                        differing +=
                            std::memcmp(
                                whole->data[0] + y * whole->linesize[0] + inside.left() * bytesPerPixel,
                                parts->data[0] + y * parts->linesize[0] + inside.left() * bytesPerPixel,
                                inside.width() * bytesPerPixel) != 0;
                    }
                }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// Inverts blue and green of the part of `box` inside `bitmap`: a drawing that shows whether it
// was drawn on the right pixels.
void InvertBox(TFastBMP& bitmap, QRect box) {
    // Clipped so that boxes partly or wholly outside the bitmap never write out of bounds.
    const QRect shown = box.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height()));
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            uint8_t* pixel = bitmap.Pixel(x, y);
            // Inverting, not painting, makes the result depend on the pixels underneath, so
            // drawing on wrongly converted pixels shows.
            pixel[0] = static_cast<uint8_t>(255 - pixel[0]);
            pixel[1] = static_cast<uint8_t>(255 - pixel[1]);
        }
    }
}

// A hook that inverts a box whose place changes from picture to picture (a move within reach, a
// jump, a picture without it, partly outside the picture) must give the very pixels of drawing
// on the whole converted picture, whatever areas were converted for it.
TEST(HookBridge, ConvertingOnlyTheExpectedAreasNeverChangesAPixel) {
    const std::vector<QRect> boxes = {
        QRect(8, 8, 20, 10), QRect(11, 10, 20, 10),  QRect(90, 60, 20, 10), QRect(),
        QRect(40, 30, 8, 8), QRect(120, 90, 30, 30), QRect(121, 91, 30, 30)};
    // Indexed by the report flag: results[0] from the bridge finding areas itself, results[1] from
    // reported areas.
    std::vector<FramePtr> results[2];
    for (const bool report : {true, false}) {
        QRect box;
        HookOnly control([&](THookInfo& info) {
            info.TouchedReported = report;
            // Cleared each picture so that a previous box is never reported for this one.
            info.TouchedRects.clear();
            InvertBox(info.HookFrame, box);
            // An empty box, the picture without a drawing, reports no area at all.
            if (report && !box.isEmpty()) {
                info.TouchedRects.push_back(box);
            }
        });
        HookBridge bridge(control, 4);
        for (size_t index = 0; index < boxes.size(); ++index) {
            box = boxes[index];
            // The seed is the index, so every picture carries different noise.
            FramePtr frame = NoisyFrame(128, 96, index);
            FramePtr replacement;
            std::string error;
            ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error;
            results[report].push_back(std::move(frame));
        }
    }
    for (size_t index = 0; index < boxes.size(); ++index) {
        SCOPED_TRACE(index);
        for (int plane = 0; plane < 3; ++plane) {
            // QRect() with inside false counts every differing byte, so both runs must match
            // exactly.
            EXPECT_EQ(DifferingBytes(results[0][index].get(), results[1][index].get(), plane, QRect(), false),
                      0);
        }
    }
}

TEST(HookBridge, AHookThatStopsReportingGetsTheWholePictureConverted) {
    bool report = true;
    QRect box(8, 8, 20, 10);
    HookOnly control([&](THookInfo& info) {
        InvertBox(info.HookFrame, box);
        info.TouchedReported = report;
        info.TouchedRects = {box};
    });
    HookBridge bridge(control, 4);
    FramePtr replacement;
    std::string error;
    for (unsigned seed = 0; seed < 2; ++seed) { // the second picture gets only the box's area
        FramePtr frame = NoisyFrame(128, 96, seed);
        ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error;
    }
    // From here the hook stops reporting and the box moves, so the old area must not be relied on.
    report = false;
    box = QRect(80, 50, 20, 10);
    FramePtr frame = NoisyFrame(128, 96, 2);
    // An independent writable copy of the untouched picture, used to build the expected result.
    FramePtr expected(av_frame_clone(frame.get()));
    av_frame_make_writable(expected.get());
    ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error;
    // Unreported, the whole picture goes back, drawn on the whole converted picture.
    PictureConverter converter;
    // The expected picture is made by converting the whole frame, inverting the box and converting
    // the whole area back.
    const FramePtr bitmap = converter.ToBitmapFrame(expected.get(), 4);
    TFastBMP view = TFastBMP::View(bitmap->data[0], 128, 96, 4, bitmap->linesize[0]);
    InvertBox(view, box);
    ASSERT_TRUE(converter.FromBitmap(view, QRect(0, 0, 128, 96), expected.get()));
    for (int plane = 0; plane < 3; ++plane) {
        // Every visible byte of every plane must equal that whole-picture result.
        EXPECT_EQ(DifferingBytes(frame.get(), expected.get(), plane, QRect(), false), 0) << plane;
    }
}

} // namespace

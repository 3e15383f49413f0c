// Drawing apart from the picture: a hook that draws the watermark into a transparent bitmap has it
// laid onto the Y,U,V planes in the picture's own colours. The watermark's colour shows where it
// was drawn, every byte elsewhere stays as decoded (also on odd sizes, with chroma samples half
// over an edge), a still drawing is drawn only once, and pictures the planes cannot take (10-bit)
// or hooks that decline go the way through B,G,R.
#include <gtest/gtest.h>

#include <random>

#include "ColourMaths.h"
#include "HookOnly.h"
#include "media/engine/HookBridge.h"
#include "media/engine/OverlayRows.h"

namespace {

FramePtr NoisyFrame(int width, int height, AVPixelFormat format, AVColorSpace matrix, AVColorRange range) {
    FramePtr frame = NewFrame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->colorspace = matrix;
    frame->color_range = range;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    std::mt19937 random(7);
    const int bytesPerSample = format == AV_PIX_FMT_YUV420P10 ? 2 : 1;
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : (height + 1) / 2;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < frame->linesize[plane]; x += bytesPerSample) {
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<uint8_t>(40 + random() % 160);
            }
        }
    }
    return frame;
}

FramePtr CopyOf(const AVFrame* frame) {
    FramePtr copy = NewPicture(frame->width, frame->height, frame->format);
    av_frame_copy(copy.get(), frame);
    return copy;
}

constexpr uint32_t kRed = 0xE30613;

// Answers the offers as the program's hook does, drawing an opaque red box; counts the canvases
// it is given. With `keep`, a drawing already held is said to serve.
struct BoxHook {
    QRect box;
    bool keep = false;
    int canvases = 0;
    int bitmaps = 0; // calls on the picture itself

    void operator()(THookInfo& info) {
        info.DrawsApart = true;
        if (info.ApartOffer == TApartOffer::Question) {
            info.ApartAnswer = keep && info.DrawingKept ? TApartAnswer::Keep : TApartAnswer::NeedCanvas;
            return;
        }
        if (info.ApartOffer == TApartOffer::None) {
            ++bitmaps;
        } else {
            ++canvases;
            info.ApartAnswer = TApartAnswer::Drawn;
        }
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                uint8_t* pixel = info.HookFrame.Pixel(x, y);
                pixel[0] = kRed & 0xFF, pixel[1] = kRed >> 8 & 0xFF, pixel[2] = kRed >> 16;
                pixel[3] = 255;
            }
        }
        info.TouchedReported = true;
        info.TouchedRects = {box};
    }
};

struct Source {
    const char* name;
    int width, height;
    AVPixelFormat format;
    AVColorSpace matrix;
    AVColorRange range;
    YuvCoding coding; // how a player reads it
    QRect box;        // at odd places, so chroma samples lie half over its edges
};

const Source kSources[] = {
    {"186x64 BT.709",
     186,
     64,
     AV_PIX_FMT_YUV420P,
     AVCOL_SPC_BT709,
     AVCOL_RANGE_MPEG,
     {0.2126, 0.0722, false},
     {37, 21, 51, 17}},
    {"426x240 full-range BT.709",
     426,
     240,
     AV_PIX_FMT_YUVJ420P,
     AVCOL_SPC_BT709,
     AVCOL_RANGE_JPEG,
     {0.2126, 0.0722, true},
     {101, 57, 33, 29}},
    {"187x65 untagged (BT.601), box at the corner",
     187,
     65,
     AV_PIX_FMT_YUV420P,
     AVCOL_SPC_UNSPECIFIED,
     AVCOL_RANGE_UNSPECIFIED,
     {0.299, 0.114, false},
     {176, 58, 11, 7}},
    {"426x240 4:2:2 BT.601",
     426,
     240,
     AV_PIX_FMT_YUV422P,
     AVCOL_SPC_SMPTE170M,
     AVCOL_RANGE_MPEG,
     {0.299, 0.114, false},
     {9, 3, 21, 11}},
};

// Whether the chroma sample (cx, cy) of a picture with chroma halved across (and down, with
// `halvedRows`) takes any pixel of `box`.
bool ChromaTouches(QRect box, int cx, int cy, bool halvedRows) {
    const int rows = halvedRows ? 2 : 1;
    return box.intersects(QRect(cx * 2, cy * rows, 2, rows));
}

} // namespace

TEST(OverlayHook, TheDrawingShowsWhereItIsAndNowhereElse) {
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        BoxHook hook{source.box};
        HookOnly control([&hook](THookInfo& info) { hook(info); });
        HookBridge bridge(control, 4);
        // The first picture tells the bridge that the hook draws apart; the second is drawn apart.
        for (int picture = 0; picture < 2; ++picture) {
            FramePtr frame =
                NoisyFrame(source.width, source.height, source.format, source.matrix, source.range);
            const FramePtr decoded = CopyOf(frame.get());
            FramePtr replacement;
            std::string error;
            ASSERT_TRUE(bridge.Apply(frame.get(), 40000 * picture, replacement, &error)) << error;
            ASSERT_EQ(replacement, nullptr);
            if (picture == 0) {
                continue;
            }
            EXPECT_EQ(hook.canvases, 1);
            EXPECT_EQ(hook.bitmaps, 1);
            const bool halvedRows = source.format != AV_PIX_FMT_YUV422P;
            const int chromaRows = halvedRows ? (source.height + 1) / 2 : source.height;
            int changedOutside = 0;
            for (int y = 0; y < source.height; ++y) {
                for (int x = 0; x < source.width; ++x) {
                    const uint8_t luma = frame->data[0][y * frame->linesize[0] + x];
                    if (!source.box.contains(x, y)) {
                        changedOutside += luma != decoded->data[0][y * decoded->linesize[0] + x];
                        continue;
                    }
                    const int cx = x / 2, cy = halvedRows ? y / 2 : y;
                    const int rows = halvedRows ? 2 : 1;
                    if (!source.box.contains(QRect(cx * 2, cy * rows, 2, rows))) {
                        continue; // its chroma is mixed with the picture's beside the box
                    }
                    const Srgb seen = DecodeYuv(luma, frame->data[1][cy * frame->linesize[1] + cx],
                                                frame->data[2][cy * frame->linesize[2] + cx], source.coding);
                    ASSERT_LE(DeltaE2000(seen, SrgbFromHex(kRed)), 1.0) << x << "," << y;
                }
            }
            EXPECT_EQ(changedOutside, 0);
            for (int plane = 1; plane < 3; ++plane) {
                for (int cy = 0; cy < chromaRows; ++cy) {
                    for (int cx = 0; cx < (source.width + 1) / 2; ++cx) {
                        if (!ChromaTouches(source.box, cx, cy, halvedRows)) {
                            ASSERT_EQ(frame->data[plane][cy * frame->linesize[plane] + cx],
                                      decoded->data[plane][cy * decoded->linesize[plane] + cx])
                                << plane << ": " << cx << "," << cy;
                        }
                    }
                }
            }
        }
    }
}

TEST(OverlayHook, AStillDrawingIsDrawnOnceAndLaidOnEveryPicture) {
    BoxHook hook{QRect(5, 7, 9, 9), true};
    HookOnly control([&hook](THookInfo& info) { hook(info); });
    HookBridge bridge(control, 4);
    FramePtr first;
    for (int picture = 0; picture < 4; ++picture) {
        FramePtr frame = NoisyFrame(64, 48, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG);
        FramePtr replacement;
        std::string error;
        ASSERT_TRUE(bridge.Apply(frame.get(), 40000 * picture, replacement, &error)) << error;
        if (picture == 1) {
            first = CopyOf(frame.get());
        } else if (picture > 1) {
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? 48 : 24;
                for (int y = 0; y < rows; ++y) {
                    ASSERT_EQ(std::memcmp(frame->data[plane] + y * frame->linesize[plane],
                                          first->data[plane] + y * first->linesize[plane],
                                          plane == 0 ? 64 : 32),
                              0);
                }
            }
        }
    }
    EXPECT_EQ(hook.bitmaps, 1);  // the first picture, before the hook had said it draws apart
    EXPECT_EQ(hook.canvases, 1); // drawn once, kept for the pictures after
}

TEST(OverlayHook, PicturesThePlanesCannotTakeAndDecliningHooksGoThroughTheBitmap) {
    struct Case {
        const char* name;
        AVPixelFormat format;
        bool decline;
    };
    for (const Case& c :
         {Case{"10-bit", AV_PIX_FMT_YUV420P10, false}, Case{"declined", AV_PIX_FMT_YUV420P, true}}) {
        SCOPED_TRACE(c.name);
        int offers = 0, bitmaps = 0;
        HookOnly control([&](THookInfo& info) {
            info.DrawsApart = true;
            if (info.ApartOffer != TApartOffer::None) {
                ++offers;
                info.ApartAnswer = c.decline ? TApartAnswer::Decline : TApartAnswer::NeedCanvas;
                return;
            }
            ++bitmaps;
            EXPECT_GE(info.HookFrame.Width(), 64);
            info.TouchedReported = true;
            info.TouchedRects.clear();
        });
        HookBridge bridge(control, 4);
        for (int picture = 0; picture < 3; ++picture) {
            FramePtr frame = NoisyFrame(64, 48, c.format, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG);
            FramePtr replacement;
            std::string error;
            ASSERT_TRUE(bridge.Apply(frame.get(), 0, replacement, &error)) << error;
        }
        EXPECT_EQ(bitmaps, 3);
        EXPECT_EQ(offers, c.decline ? 2 : 0);
    }
}

TEST(OverlayHook, TheFastRowLoopGivesThePortableBytes) {
    // Every picture value under every share kept, with the drawing's code the largest that can go
    // with that share (so the sum stays within a byte, as the drawing's premultiplied codes do).
    std::vector<uint8_t> picture, code, keep;
    for (int d = 0; d < 256; ++d) {
        for (int k = 0; k < 256; ++k) {
            picture.push_back(static_cast<uint8_t>(d));
            keep.push_back(static_cast<uint8_t>(k));
            code.push_back(static_cast<uint8_t>((255 - k) * (d % 7) / 6));
        }
    }
    std::vector<uint8_t> portable = picture;
    LayRowPortable(portable.data(), code.data(), keep.data(), static_cast<int>(portable.size()));
    LayRow(picture.data(), code.data(), keep.data(), static_cast<int>(picture.size()) - 3); // a tail too
    LayRowPortable(picture.data() + picture.size() - 3, code.data() + picture.size() - 3,
                   keep.data() + picture.size() - 3, 3);
    EXPECT_EQ(picture, portable);
    for (size_t i = 0; i < keep.size(); ++i) {
        if (keep[i] == 255) {
            ASSERT_EQ(portable[i], i / 256) << "nothing drawn must leave the byte as it was";
        }
    }
}

/*
 * Tests TImageLayer: how Draw sizes, places, clips, blends, turns and tiles a picture on a frame,
 * how key frames move it over time, and how a named file is checked, loaded and flattened into
 * Picture and Mask. Helpers build two-toned pictures, fully opaque masks, layers with fixed
 * defaults, and animated GIFs whose frame index can be read back from the red of any pixel. File
 * tests use a fixture that gives each test its own temporary directory. Each test builds its own
 * layer; the kept-layer test alone reuses one layer across steps, to check what that layer keeps
 * between draws.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "DrawnPixels.h"
#include "GifWriter.h"
#include "layers/Compositing.h"
#include "layers/ImageLayer.h"

namespace {

// Draw times and KeyTime count a million units per second, so a GIF delay of 10 hundredths spans
// 100000 of them, which the animation cases assume.
constexpr int64_t kSecond = 1000000;

// A picture with its left half one colour and its right half another, fully opaque.
TFastBMP TwoToned(int width, int height, QRgb left, QRgb right) {
    TFastBMP picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd width the right half gets the extra column: width 5 puts columns 0 and 1
            // on the left and 2 to 4 on the right.
            const QRgb colour = x < width / 2 ? left : right;
            // Bytes go blue, green, red, the order the tests later read back through RgbAt.
            picture.Pixel(x, y)[0] = static_cast<uint8_t>(qBlue(colour));
            picture.Pixel(x, y)[1] = static_cast<uint8_t>(qGreen(colour));
            picture.Pixel(x, y)[2] = static_cast<uint8_t>(qRed(colour));
        }
    }
    return picture;
}

TFastBMP OpaqueMask(int width, int height) {
    // Every mask byte is 255, so every picture pixel is fully shown; the resize test reuses this
    // as its reference mask.
    TFastBMP mask(width, height);
    mask.Fill(255);
    return mask;
}

// A layer over the given bitmaps (no file), with the image editor's defaults.
std::unique_ptr<TImageLayer> LayerOf(const TFastBMP& picture, const QString& fileName = QString()) {
    // With a non-empty file name the tests expect the constructor to try that file and keep the
    // given picture when it cannot be read.
    auto layer =
        std::make_unique<TImageLayer>(picture, fileName, OpaqueMask(picture.Width(), picture.Height()));
    // A scale of 100 leaves the picture at its own size, as the first scale case shows: 40 × 200
    // stays 40 × 200.
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    layer->LoopAnimation = true;
    return layer;
}

// The value an opaque source value s leaves over a black destination.
constexpr int OverBlack(int s) {
    // Integer division truncates: s = 200 gives 51000 / 256 = 199.
    return 255 * s / 256;
}

// A palette whose entry i has red i × 2, so a frame's index can be read back from its red.
std::array<uint32_t, 128> RedRamp() {
    std::array<uint32_t, 128> palette{};
    for (uint32_t i = 0; i < palette.size(); ++i) {
        // Red runs 0, 2, …, 254 while green and blue stay fixed; entry 9 has red 18, which
        // ShownFrame halves back to 9.
        palette[i] = (i * 2) << 16 | 0x40 << 8 | 0x40;
    }
    return palette;
}

// An animated GIF of `count` 6 × 4 frames, frame i painted with palette entry i.
QString WriteCountingGif(const QTemporaryDir& dir, int count, int delay) {
    std::vector<TGifFrame> frames;
    for (int i = 0; i < count; ++i) {
        // All 24 pixels of frame i hold index i, with no transparent index.
        frames.push_back({std::vector<uint8_t>(6 * 4, static_cast<uint8_t>(i)), delay, -1});
    }
    // The count and delay go into the name, so the delay loop in one directory writes a separate
    // file for each delay.
    const QString path = dir.filePath(QString("count%1_%2.gif").arg(count).arg(delay));
    // EXPECT, not ASSERT: gtest's ASSERT macros return void and cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(WriteGif(path, 6, 4, RedRamp(), frames));
    return path;
}

int ShownFrame(const TImageLayer& layer) {
    // Any pixel will do, since every pixel of a counting frame has the same index.
    return qRed(RgbAt(layer.Picture, 0, 0)) / 2;
}

class ImageLayerFile : public ::testing::Test {
protected:
    // QTemporaryDir removes itself and its files when the fixture is destroyed, so each test
    // starts empty.
    QTemporaryDir dir;
};

} // namespace

TEST(ImageLayer, ScaleRuleSquaresFactorsAboveOneHundred) {
    struct Case {
        int scaleW, scaleH;
        int width, height;
    };
    // Factors up to 100 scale linearly and factors above are squared: 50 halves 40 to 20, 200
    // gives 40 × 4 = 160; at 1 % the width 0.4 is raised to 1 and the height 200 × 0.01 = 2.
    const Case cases[] = {
        {100, 100, 40, 200}, {50, 100, 20, 200},  {150, 100, 90, 200}, // 1.5² = 2.25
        {200, 50, 160, 100}, {100, 101, 40, 204}, {1, 1, 1, 2}, // 1.01² × 200 = 204.02; 0.4 px becomes 1
    };
    TFastBMP frame(64, 48);
    auto layer = LayerOf(TwoToned(40, 200, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    for (const Case& c : cases) {
        layer->ScaleW = c.scaleW;
        layer->ScaleH = c.scaleH;
        // One layer serves every case, so each Draw must recompute the size from the current
        // ScaleW and ScaleH.
        layer->Draw(frame, true, 0);
        EXPECT_EQ(layer->PictureWidth, c.width) << c.scaleW << "/" << c.scaleH;
        EXPECT_EQ(layer->PictureHeight, c.height) << c.scaleW << "/" << c.scaleH;
        // DrawnRect is the whole picture, not clipped to the 64 × 48 frame: here it runs to a
        // height of 200.
        EXPECT_EQ(layer->DrawnRect, (TDrawnRect{0, 0, c.width, c.height}));
    }
}

TEST(ImageLayer, AutoSizeFollowsFrameWidthAndKeepsAspect) {
    auto layer = LayerOf(TwoToned(40, 20, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    layer->AutoSize = true;
    layer->AutoWidthRatio = 0.25;
    layer->ScaleW = 300; // ignored while auto-sized
    TFastBMP frame(64, 48);
    layer->Draw(frame, true, 0);
    // 0.25 × frame width 64 = 16, and the 40 × 20 aspect gives height 16 × 20 / 40 = 8.
    EXPECT_EQ(layer->PictureWidth, 16);
    EXPECT_EQ(layer->PictureHeight, 8);
}

TEST(ImageLayer, StraightDrawClipsAtFrameEdgesAndKeepsAlphaBytes) {
    for (const int bytesPerPixel : {3, 4}) {
        TFastBMP frame = BlackFrame(64, 48, bytesPerPixel);
        auto layer = LayerOf(TwoToned(20, 10, qRgb(200, 0, 0), qRgb(0, 0, 200)));
        layer->X = 90; // left = Round(57.6) = 58: six columns stay inside
        layer->Y = 50;
        layer->Draw(frame, true, 0);
        // Y = 50 % of 48 gives top 24; right and bottom are left + 20 and top + 10, past the
        // frame's edge.
        EXPECT_EQ(layer->DrawnRect, (TDrawnRect{58, 24, 78, 34}));
        EXPECT_EQ(RgbAt(frame, 58, 24), qRgb(OverBlack(200), 0, 0));
        // The last column and row still inside the frame are drawn; the three checks below sample
        // just outside the picture.
        EXPECT_EQ(RgbAt(frame, 63, 33), qRgb(OverBlack(200), 0, 0));
        EXPECT_EQ(RgbAt(frame, 57, 24), qRgb(0, 0, 0));
        EXPECT_EQ(RgbAt(frame, 58, 23), qRgb(0, 0, 0));
        EXPECT_EQ(RgbAt(frame, 58, 34), qRgb(0, 0, 0));
        if (bytesPerPixel == 4) {
            EXPECT_EQ(frame.Pixel(60, 30)[3], 77);
        }
    }
}

TEST(ImageLayer, BlendModeAppliesWithoutChangingTheStoredPicture) {
    TFastBMP frame(64, 48);
    frame.Fill(100);
    auto layer = LayerOf(TwoToned(8, 8, qRgb(100, 100, 100), qRgb(100, 100, 100)));
    layer->BlendMode = bmLinearBurn; // 100 + 100 < 255 burns to 0
    for (int draw = 0; draw < 2; ++draw) {
        layer->Draw(frame, true, 0);
        EXPECT_EQ(RgbAt(frame, 2, 2), qRgb(0, 0, 0)) << draw;
        // Checked on both draws, so a second draw still starts from the unblended picture.
        EXPECT_EQ(RgbAt(layer->Picture, 2, 2), qRgb(100, 100, 100)) << draw;
        frame.Fill(100);
    }
}

TEST(ImageLayer, PositiveRotationTurnsCounterClockwiseAndBoxesTheCorners) {
    TFastBMP frame(64, 48);
    auto layer = LayerOf(TwoToned(20, 10, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    layer->X = 31.25; // left 20
    // 41.67 % of 48 puts the top at 20, so the 20 × 10 picture's centre is (30, 25).
    layer->Y = 100.0 * 20 / 48;
    layer->Rotation = 90;
    layer->Draw(frame, true, 0);
    // Turned about (30, 25): the left (red) half ends at the bottom, the right (blue) at the top.
    EXPECT_EQ(layer->DrawnRect, (TDrawnRect{25, 15, 35, 35}));
    EXPECT_GT(qRed(RgbAt(frame, 30, 32)), 200);
    EXPECT_GT(qBlue(RgbAt(frame, 30, 17)), 200);
    EXPECT_EQ(RgbAt(frame, 22, 22), qRgb(0, 0, 0)); // inside the unturned picture only
    // Rotation changes only what is drawn, not the stored picture size.
    EXPECT_EQ(layer->PictureWidth, 20);
}

TEST(ImageLayer, TiledPictureCoversTheWholeFrameAtAnyAngle) {
    for (const int64_t rotation : {int64_t{0}, int64_t{30}, int64_t{-75}}) {
        TFastBMP frame(64, 48);
        auto layer = LayerOf(TwoToned(5, 3, qRgb(255, 255, 255), qRgb(255, 255, 255)));
        layer->Tiled = 1;
        layer->Rotation = rotation;
        layer->Draw(frame, true, 0);
        // At every angle tested, a tiled draw reports this off-frame rectangle instead of the
        // picture's bounds.
        EXPECT_EQ(layer->DrawnRect, (TDrawnRect{-100, -100, -10, -10}));
        int untouched = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // White over black leaves 254, never 0, so any pure-black pixel is a hole in the
                // tiling.
                untouched += RgbAt(frame, x, y) == qRgb(0, 0, 0);
            }
        }
        EXPECT_EQ(untouched, 0) << rotation;
    }
}

TEST(ImageLayer, TileGapLeavesTheFrameShowingBetweenTiles) {
    TFastBMP frame(64, 48);
    auto layer = LayerOf(TwoToned(4, 4, qRgb(255, 255, 255), qRgb(255, 255, 255)));
    layer->Tiled = 1;
    layer->TileGap = 4;
    layer->Draw(frame, true, 0);
    // The square (side 80) starts at (32 − 40, 24 − 40) = (−8, −16): tiles on a period of 8.
    EXPECT_NE(RgbAt(frame, 0, 0), qRgb(0, 0, 0));
    // Column 4 and row 4 fall in the first gap: four pixels of tile, then four of frame.
    EXPECT_EQ(RgbAt(frame, 4, 0), qRgb(0, 0, 0));
    EXPECT_EQ(RgbAt(frame, 0, 4), qRgb(0, 0, 0));
    EXPECT_NE(RgbAt(frame, 8, 8), qRgb(0, 0, 0));
}

// A tiled picture keeps its square and its turned tiles between draws; whatever changes between
// two draws, the kept layer must draw what a new layer with the same values draws.
TEST(ImageLayer, KeptTiledSquareFollowsEveryChange) {
    struct Step {
        const char* change;
        int64_t rotation;
        int opacity, gap, blend, frameWidth;
        QRgb right;
    };
    const Step steps[] = {
        {"first draw", 30, 255, 3, bmNormal, 64, qRgb(0, 0, 255)},
        {"same again", 30, 255, 3, bmNormal, 64, qRgb(0, 0, 255)},
        {"kept sample", 30, 255, 3, bmNormal, 64, qRgb(0, 0, 255)},
        {"opacity", 30, 180, 3, bmNormal, 64, qRgb(0, 0, 255)},
        {"blend mode", 30, 180, 3, bmScreen, 64, qRgb(0, 0, 255)},
        {"rotation", 31, 180, 3, bmScreen, 64, qRgb(0, 0, 255)},
        {"rotation kept", 31, 180, 3, bmScreen, 64, qRgb(0, 0, 255)},
        {"gap", 31, 180, 5, bmScreen, 64, qRgb(0, 0, 255)},
        {"picture", 31, 180, 5, bmScreen, 64, qRgb(0, 255, 0)},
        {"frame size", 31, 180, 5, bmScreen, 57, qRgb(0, 255, 0)},
        {"straight", 0, 180, 5, bmScreen, 57, qRgb(0, 255, 0)},
    };
    // Only this layer lives across steps, so its kept square and turned tiles carry over; a fresh
    // layer each step gives the reference.
    auto kept = LayerOf(TwoToned(6, 5, qRgb(255, 0, 0), qRgb(0, 0, 255)));
    for (const Step& step : steps) {
        const TFastBMP picture = TwoToned(6, 5, qRgb(255, 0, 0), step.right);
        auto fresh = LayerOf(picture);
        // Assigned directly, so the kept layer must notice the changed right half at the "picture"
        // step without any other call.
        kept->Picture = picture;
        for (TImageLayer* layer : {kept.get(), fresh.get()}) {
            layer->Tiled = 1;
            layer->Rotation = step.rotation;
            layer->Opacity = step.opacity;
            layer->TileGap = step.gap;
            layer->BlendMode = step.blend;
        }
        // The height 41 stays fixed; only the "frame size" step changes the width, to 57.
        TFastBMP viaKept = BlackFrame(step.frameWidth, 41, 4), viaFresh = BlackFrame(step.frameWidth, 41, 4);
        kept->Draw(viaKept, true, 0);
        fresh->Draw(viaFresh, true, 0);
        EXPECT_TRUE(SamePixels(viaKept, viaFresh)) << step.change;
    }
}

TEST(ImageLayer, NothingIsDrawnBeforeTheStartOrAtZeroOpacity) {
    TFastBMP frame(64, 48);
    auto layer = LayerOf(TwoToned(8, 8, qRgb(255, 255, 255), qRgb(255, 255, 255)));
    // Time −1 lies before the start, so nothing is drawn; then zero opacity must also leave the
    // frame black.
    layer->Draw(frame, true, -1);
    EXPECT_EQ(RgbAt(frame, 1, 1), qRgb(0, 0, 0));
    layer->Opacity = 0;
    layer->Draw(frame, true, 0);
    EXPECT_EQ(RgbAt(frame, 1, 1), qRgb(0, 0, 0));
}

TEST(ImageLayer, KeyFramesAnimatePositionScaleAndRotation) {
    TFastBMP frame(64, 48);
    auto layer = LayerOf(TwoToned(10, 10, qRgb(255, 255, 255), qRgb(255, 255, 255)));
    layer->KeyTime = kSecond;
    // Two keys: the defaults at one second, and X 50, scale 50, rotation 45 at three seconds.
    layer->AddKeyFrame();
    layer->KeyTime = 3 * kSecond;
    layer->X = 50;
    layer->ScaleW = 50;
    layer->Rotation = 45;
    layer->RotationAngle = 45;
    layer->AddKeyFrame();

    // Halfway between keys: X 0→50 gives 25, ScaleW 100→50 gives 75, Rotation 0→45 gives 22.5.
    layer->Draw(frame, true, 2 * kSecond);
    EXPECT_DOUBLE_EQ(layer->X, 25);
    EXPECT_EQ(layer->ScaleW, 75);
    EXPECT_EQ(layer->Rotation, 22);    // 22.5 rounds to even
    EXPECT_EQ(layer->PictureWidth, 8); // Round(7.5)
    // Past the last key the values stay at that key's.
    layer->Draw(frame, true, 4 * kSecond);
    EXPECT_EQ(layer->RotationAngle, 45);
    EXPECT_EQ(layer->ScaleW, 50);
}

TEST_F(ImageLayerFile, StillPictureIsFlattenedOverWhiteWithAlphaAsGreyMask) {
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(qRgba(200, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 1, qRgba(0, 100, 200, 128));
    const QString path = dir.filePath("still.png");
    ASSERT_TRUE(image.save(path));

    auto layer = LayerOf(TFastBMP(1, 1), path);
    EXPECT_FALSE(layer->Animated);
    EXPECT_EQ(layer->FrameCount, 1);
    ASSERT_EQ(layer->Picture.Width(), 4);
    EXPECT_EQ(RgbAt(layer->Picture, 0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(RgbAt(layer->Picture, 1, 0), qRgb(255, 255, 255));
    // Red 0·128/255 + 127 = 127, green 100·128/255 = 50 → 177, blue 200·128/255 = 100 → 227.
    EXPECT_EQ(RgbAt(layer->Picture, 2, 1), qRgb(127, 177, 227)); // c·a/255 + 255 − a
    EXPECT_EQ(RgbAt(layer->Mask, 0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(RgbAt(layer->Mask, 1, 0), qRgb(0, 0, 0));
    // The mask holds the alpha as grey: 255 opaque, 0 transparent, 128 half.
    EXPECT_EQ(RgbAt(layer->Mask, 2, 1), qRgb(128, 128, 128));
}

TEST_F(ImageLayerFile, MissingOrUndecodableFileKeepsTheGivenPicture) {
    const QString garbage = dir.filePath("broken.png");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // A missing file, bytes that are no picture, and an empty name must all keep the given 6 × 2
    // picture.
    for (const QString& path : {dir.filePath("missing.png"), garbage, QString()}) {
        auto layer = LayerOf(TwoToned(6, 2, qRgb(9, 9, 9), qRgb(9, 9, 9)), path);
        EXPECT_EQ(layer->Picture.Width(), 6) << path.toStdString();
        EXPECT_FALSE(layer->LoadFrame(0));
        EXPECT_EQ(RgbAt(layer->Picture, 0, 0), qRgb(9, 9, 9));
    }
}

TEST_F(ImageLayerFile, SystemFilesPipesAndHugeFilesAreNeverRead) {
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(qRgba(200, 0, 0, 255));
    const QString still = dir.filePath("still.png");
    ASSERT_TRUE(image.save(still));
    const QString link = dir.filePath("link.png");
    // The link is refused as a system file, so the check judges a link by where it points.
    ASSERT_TRUE(QFile::link("/proc/self/environ", link));
    const QString pipe = dir.filePath("pipe.png"); // reading it would wait for a writer forever
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.png");
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // The file is grown to one byte past kLargestPictureFile without writing its content.
    ASSERT_TRUE(sparse.resize(kLargestPictureFile + 1));
    sparse.close();

    const struct {
        QString path;
        const char* problem; // nullptr: read
    } cases[] = {
        {still, nullptr},
        {"/proc/kmsg", "a system file"},
        {"/proc/self/status", "a system file"},
        {"/dev/zero", "a system file"},
        {"/sys/kernel/notes", "a system file"},
        {link, "a system file"},
        {pipe, "not a regular file"},
        {huge, "larger than 64 MB"},
        {dir.filePath("missing.png"), "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // An empty result means the file may be read; otherwise the message starts with the
        // reason.
        const QString problem = PictureFileProblem(c.path);
        EXPECT_TRUE(c.problem ? problem.startsWith(QLatin1String(c.problem)) : problem.isEmpty())
            << problem.toStdString();
        auto layer = LayerOf(TwoToned(6, 2, qRgb(9, 9, 9), qRgb(9, 9, 9)), c.path);
        // Width 4 means the file was loaded; 6 means the given picture was kept.
        EXPECT_EQ(layer->Picture.Width(), c.problem ? 6 : 4);
    }
}

// A picture scaled far beyond the frame is made only where it is on the frame, with the pixels
// the whole scaled picture has there.
TEST(ImageLayer, PictureScaledPastTheFrameDrawsWhatTheWholeResizeWould) {
    TFastBMP picture(60, 40);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            uint8_t* pixel = picture.Pixel(x, y);
            // A gradient, so that a resize or an offset one pixel off changes the compared pixels.
            pixel[0] = static_cast<uint8_t>(x * 4);
            pixel[1] = static_cast<uint8_t>(y * 6);
            pixel[2] = static_cast<uint8_t>((x * y) % 256);
        }
    }
    for (const int blend : {static_cast<int>(bmNormal), static_cast<int>(bmScreen)}) {
        SCOPED_TRACE(blend);
        auto layer = LayerOf(picture);
        // 200 squares to a factor of 4; X −30 % of 50 and Y −50 % of 30 both give −15, matching
        // the DrawnRect below.
        layer->ScaleW = layer->ScaleH = 200; // 240 × 160 on a 50 × 30 frame
        layer->X = -30;
        layer->Y = -50;
        layer->BlendMode = blend;
        TFastBMP frame(50, 30, 4);
        frame.FillColor(20, 40, 60);
        TFastBMP expected = frame;
        layer->Draw(frame, true, 0);
        // Both draws land on the same frame, so the expected frame is composited twice as well.
        layer->Draw(frame, true, kSecond); // the scaled part is kept: the same again

        TFastBMP whole(240, 160), wholeMask(240, 160);
        ResizeBilinear(picture, whole);
        ResizeBilinear(OpaqueMask(60, 40), wholeMask);
        for (int times = 0; times < 2; ++times) {
            // A fresh copy of the whole resize for each composite, so each starts from the same
            // pixels.
            TFastBMP source = whole;
            CompositeBlend(source, wholeMask, expected, blend, 255, -15, -15);
        }
        EXPECT_TRUE(EqualPixels(frame, expected));
        EXPECT_EQ(layer->PictureWidth, 240);
        EXPECT_EQ(layer->DrawnRect, (TDrawnRect{-15, -15, 225, 145}));
    }
}

TEST_F(ImageLayerFile, AnimationFrameFollowsTimeFromTheFirstKey) {
    const QString path = WriteCountingGif(dir, 10, 10);
    struct Case {
        int64_t firstKey;
        bool loop;
        int64_t time;
        int frame;
    };
    // With delay 10 the frame is (time − first key) / 100000 rounded half to even: 850000 gives
    // 8.5 → 8, 860000 gives 9, 950000 gives 9.5 → 10, which wraps to 0 when looping and stays on 9
    // when not.
    const Case cases[] = {
        {0, true, 850000, 8},        {0, true, 860000, 9},         {0, true, 950000, 0},
        {0, false, 950000, 9},       {kSecond, false, 1850000, 8}, {kSecond, false, 1860000, 9},
        {kSecond, true, 1950000, 0}, {kSecond, true, 3250000, 2}, // 22.5 → 22, mod 10
    };
    for (const Case& c : cases) {
        auto layer = LayerOf(TFastBMP(1, 1), path);
        ASSERT_TRUE(layer->Animated);
        EXPECT_EQ(layer->FrameCount, 10);
        EXPECT_EQ(layer->FrameDelay, 10);
        layer->LoopAnimation = c.loop;
        layer->KeyTime = c.firstKey;
        // The first key fixes where animation time starts.
        layer->AddKeyFrame();
        TFastBMP frame(64, 48);
        layer->Draw(frame, true, c.time);
        EXPECT_EQ(layer->FrameIndex, c.frame) << c.time << " loop " << c.loop;
        EXPECT_EQ(ShownFrame(*layer), c.frame) << c.time << " loop " << c.loop;
    }
}

TEST_F(ImageLayerFile, SinglePlayThroughRestsOnTheLastFrameEvenWhenItWasSkipped) {
    auto layer = LayerOf(TFastBMP(1, 1), WriteCountingGif(dir, 10, 10));
    layer->LoopAnimation = false;
    TFastBMP frame(64, 48);
    layer->Draw(frame, true, 300000);
    EXPECT_EQ(ShownFrame(*layer), 3);
    // Five seconds is frame 50: past the end without looping it rests on 9, though frames 4 to 8
    // were never drawn.
    layer->Draw(frame, true, 5 * kSecond);
    EXPECT_EQ(layer->FrameIndex, 9);
    EXPECT_EQ(ShownFrame(*layer), 9);
}

TEST_F(ImageLayerFile, ShortGifDelaysPlayAtThreeHundredths) {
    for (const int delay : {0, 1, 2}) {
        auto layer = LayerOf(TFastBMP(1, 1), WriteCountingGif(dir, 10, delay));
        EXPECT_EQ(layer->FrameDelay, 3) << delay;
        TFastBMP frame(64, 48);
        // Nine hundredths at three per frame gives frame 3 for each delay.
        layer->Draw(frame, true, 90000); // 9 hundredths
        EXPECT_EQ(ShownFrame(*layer), 3) << delay;
    }
}

TEST_F(ImageLayerFile, AnimationDecodesOnlyWhenTheFrameChanges) {
    const QString path = WriteCountingGif(dir, 10, 10);
    auto layer = LayerOf(TFastBMP(1, 1), path);
    TFastBMP frame(64, 48);
    layer->Draw(frame, true, 400000);
    ASSERT_EQ(ShownFrame(*layer), 4);

    // Replaced by a file that cannot be decoded: the same frame index needs no decoding, and a new
    // index keeps the picture shown so far.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage");
    file.close();
    // 410000 still gives frame 4, so nothing is decoded and the broken file does no harm.
    layer->Draw(frame, true, 410000);
    EXPECT_EQ(ShownFrame(*layer), 4);
    layer->Draw(frame, true, 0);
    EXPECT_EQ(layer->FrameIndex, 0);
    EXPECT_EQ(ShownFrame(*layer), 4);
    // The 6-pixel width shows the last decoded frame is still held, not the 1 × 1 picture given at
    // construction.
    EXPECT_EQ(layer->Picture.Width(), 6);
}

TEST_F(ImageLayerFile, GoingBackInAnAnimationDecodesTheEarlierFrame) {
    auto layer = LayerOf(TFastBMP(1, 1), WriteCountingGif(dir, 10, 10));
    TFastBMP frame(64, 48);
    // Going back from 7 to 2 and from 9 to 0 must decode the earlier frame; the repeated 2 needs
    // no change.
    for (const int wanted : {7, 2, 2, 9, 0}) {
        layer->Draw(frame, true, wanted * 100000);
        EXPECT_EQ(ShownFrame(*layer), wanted);
    }
}

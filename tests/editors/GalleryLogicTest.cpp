/*
 * Checks the gallery's window-free logic: the thumbnail strip's geometry and selection-frame
 * blending, folder listing and naming, category folders, reading thumbnails, and GIF playback tick
 * by tick. Files are written into `QTemporaryDir` folders through the `GalleryFixtures.h` helpers
 * and then read back by the functions under test. Animation cases go through a fixture that writes
 * each GIF to a fresh numbered file, starts a `TGalleryAnimation` on it, and records each tick's
 * centre colour.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "GalleryFixtures.h"
#include "editors/GalleryAnimation.h"
#include "editors/GalleryFolders.h"
#include "editors/GalleryPicture.h"
#include "editors/GalleryStrip.h"

namespace {

using gallery::CellOrigin;
using gallery::EntryAt;
using gallery::StripWidth;
using gallery::ThumbnailPlace;

// The expected numbers fit a pitch of 73 pixels per cell: 18 + 73 · 9 = 675, and 9 + 73 · 3 = 228
// for cell 3.
TEST(GalleryStrip, WidthAndCellsFollowTheCount) {
    EXPECT_EQ(StripWidth(0), 656); // an empty strip is as wide as the view
    EXPECT_EQ(StripWidth(1), 91);
    EXPECT_EQ(StripWidth(9), 675);
    EXPECT_EQ(CellOrigin(0), QPoint(9, 4));
    EXPECT_EQ(CellOrigin(3), QPoint(228, 4));
}

// The cases pin the 73-pixel boundaries: 72 is still entry 0, and 73 starts entry 1. At 219 = 3 ·
// 73 a fourth entry would begin, so with three entries the result is −1, as it is for an empty
// strip and a negative x.
TEST(GalleryStrip, PressSelectsTheEntryUnderIt) {
    struct TCase {
        int X;
        int Count;
        int Entry;
    };
    const TCase cases[] = {
        {0, 3, 0},   {72, 3, 0},  {73, 3, 1}, {150, 3, 2}, {219, 3, -1}, // right of the last thumbnail
        {10, 0, -1}, {-1, 3, -1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EntryAt(c.X, c.Count), c.Entry) << "x " << c.X << ", count " << c.Count;
    }
}

// Pictures fit a 66-pixel square by their longer side. For example, 200 × 100 becomes 66 × 33, and
// the 33 spare rows give a top offset of 16. A picture with zero width gives an empty rect.
TEST(GalleryStrip, ThumbnailKeepsAspectAndIsCentred) {
    struct TCase {
        QSize Picture;
        QRect Place;
    };
    const TCase cases[] = {
        {{200, 100}, {0, 16, 66, 33}},
        {{100, 200}, {16, 0, 33, 66}},
        {{66, 66}, {0, 0, 66, 66}},
        {{8, 8}, {0, 0, 66, 66}},     // small pictures grow to the cell
        {{132, 65}, {0, 17, 66, 32}}, // 32.5 rounds to the even 32
        {{65, 132}, {17, 0, 32, 66}},
        {{20000, 10}, {0, 32, 66, 1}}, // a sliver keeps one row
        {{0, 10}, {}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ThumbnailPlace(c.Picture), c.Place) << c.Picture.width() << " x " << c.Picture.height();
    }
}

// The mask's mean grey, out of 255, weights the frame colour against the strip colour underneath.
TEST(GalleryStrip, SelectionFrameBlendsByTheMaskGrey) {
    QImage strip(4, 1, QImage::Format_RGB32);
    strip.fill(qRgb(0, 0, 100));
    QImage frame(4, 1, QImage::Format_RGB32);
    frame.fill(qRgb(255, 128, 0));
    QImage mask(4, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(0, 0, 0));       // untouched
    mask.setPixel(1, 0, qRgb(255, 255, 255)); // the frame's colour
    mask.setPixel(2, 0, qRgb(128, 128, 128)); // half and half
    mask.setPixel(3, 0, qRgb(255, 0, 0));     // not black: its mean, 85, is the opacity
    gallery::BlendSelectionFrame(strip, frame, mask, QPoint(0, 0));
    // Only the colour bytes are compared, so the alpha byte of either pixel plays no part.
    EXPECT_EQ(strip.pixel(0, 0) & 0xFFFFFF, qRgb(0, 0, 100) & 0xFFFFFF);
    EXPECT_EQ(strip.pixel(1, 0) & 0xFFFFFF, qRgb(255, 128, 0) & 0xFFFFFF);
    // round(255 · 128/255) + round(0), round(128 · 128/255) = 64, round(100 · 127/255) = 50.
    EXPECT_EQ(strip.pixel(2, 0) & 0xFFFFFF, qRgb(128, 64, 50) & 0xFFFFFF);
    // With an opacity of 85: red is 255 · 85/255 = 85, green is 128 · 85/255 ≈ 42.7, giving 43,
    // and blue is 100 · 170/255 ≈ 66.7, giving 67.
    EXPECT_EQ(strip.pixel(3, 0) & 0xFFFFFF, qRgb(85, 43, 67) & 0xFFFFFF);

    QImage small(2, 1, QImage::Format_RGB32);
    small.fill(Qt::black);
    // At offset −1, frame column 1 (white mask) lands on column 0 of the small image, and frame
    // column 0 falls off the left edge.
    gallery::BlendSelectionFrame(small, frame, mask, QPoint(-1, 0)); // partly outside: clipped
    EXPECT_EQ(small.pixel(0, 0) & 0xFFFFFF, qRgb(255, 128, 0) & 0xFFFFFF);
}

TEST(GalleryFolders, ListsFilesByNameAndFiltersPictureExtensions) {
    QTemporaryDir folder;
    ASSERT_TRUE(WriteSolidPng(folder.filePath("b.png"), {4, 4}, Qt::red));
    ASSERT_TRUE(WriteBytes(folder.filePath("notes.txt"), "text"));
    ASSERT_TRUE(WriteSolidPng(folder.filePath("A.PNG"), {4, 4}, Qt::red));
    // A folder whose name ends in a picture extension must still be left out of the listing.
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub.png"));
    const QStringList files = FolderFiles(folder.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].endsWith("/A.PNG"));
    EXPECT_TRUE(files[1].endsWith("/b.png"));
    EXPECT_TRUE(files[2].endsWith("/notes.txt"));
    EXPECT_TRUE(FolderFiles(folder.filePath("missing")).isEmpty());

    // Only the last suffix counts, in any letter case, so "d.tar.tiff" passes and "f.png.bak" does
    // not. A bare "png" or a trailing dot has no extension.
    for (const char* name : {"a.PNG", "b.gif", "c.jpeg", "d.tar.tiff", "e.wbmp"}) {
        EXPECT_TRUE(HasPictureExtension(name)) << name;
    }
    for (const char* name : {"notes.txt", "png", "f.png.bak", "g."}) {
        EXPECT_FALSE(HasPictureExtension(name)) << name;
    }
    // Having ";;" on both sides means the PNG entry is neither the first nor the last filter.
    EXPECT_TRUE(LoadWatermarkFilter().contains(";;Portable Network Graphics (*.png);;"));
}

// The expected names fit this rule: count the files, add one, and step past any name already
// taken, ignoring letter case. With 01 and 03 present, two files give 03, which is taken, so the
// result is 04. The lone x.txt gives 02.
TEST(GalleryFolders, UserFileNamesCountUpPastExistingNames) {
    struct TCase {
        QStringList Existing;
        QString Chosen;
        QString Name;
    };
    const TCase cases[] = {
        {{}, "/pictures/logo.png", "01.png"},
        {{"01.png", "02.png"}, "logo.png", "03.png"},
        {{"01.png", "03.png"}, "logo.png", "04.png"}, // 03 is taken
        {{"01.png", "03.png"}, "logo.PNG", "04.PNG"}, // in any letter case
        {{"01.png", "02.png", "03.png", "04.png", "05.png", "06.png", "07.png", "08.png", "09.png"},
         "Photo.JPG",
         "10.JPG"}, // the extension as written
        {{"x.txt"}, "noextension", "02"},
    };
    for (const TCase& c : cases) {
        // Each case gets its own empty folder, so earlier cases leave no files behind.
        QTemporaryDir folder;
        for (const QString& name : c.Existing) {
            ASSERT_TRUE(WriteBytes(folder.filePath(name), "x"));
        }
        ASSERT_TRUE(QDir(folder.path()).mkdir("a folder")); // folders are not counted
        EXPECT_EQ(NextUserFileName(folder.path(), c.Chosen), c.Name) << c.Existing.join(' ').toStdString();
    }
}

// Each result ends in a slash, and the user category is resolved against its own root rather than
// the examples root.
TEST(GalleryFolders, UserDefinedLivesApartFromTheExamples) {
    const TGalleryFolders folders{"/opt/Lumetra/Example", "/home/u/.local/share/Lumetra/Example/User"};
    EXPECT_EQ(folders.FolderOf(0), "/opt/Lumetra/Example/Protection/");
    EXPECT_EQ(folders.FolderOf(9), "/opt/Lumetra/Example/Animated/");
    EXPECT_EQ(folders.FolderOf(kUserCategory), "/home/u/.local/share/Lumetra/Example/User/");
}

// The right half is fully transparent and reads back white, so transparency is composited over
// white. The 200 × 100 picture fits to 66 × 33.
TEST(GalleryPicture, ThumbnailIsFittedOverWhite) {
    QTemporaryDir folder;
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            picture.setPixel(x, y, qRgba(0, 0, 255, 255)); // left half blue, right half transparent
        }
    }
    ASSERT_TRUE(picture.save(folder.filePath("half.png")));
    const std::optional<QImage> thumbnail = ReadThumbnail(folder.filePath("half.png"));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(66, 33));
    EXPECT_EQ(thumbnail->pixel(10, 16) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(thumbnail->pixel(56, 16) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GalleryPicture, OfferedFormatsQtWritesGiveThumbnails) {
    QTemporaryDir folder;
    QImage picture(120, 60, QImage::Format_ARGB32);
    // Alpha 200 exercises formats that keep alpha as well as formats that drop it.
    picture.fill(QColor(255, 0, 0, 200));
    for (const char* format :
         {"png", "bmp", "jpg", "tif", "ico", "cur", "ppm", "pgm", "pbm", "wbmp", "gif"}) {
        const QString path = folder.filePath(QString("picture.") + format);
        if (QString(format) == "gif") {
            // The GIF is written by the fixture rather than by `QImage::save`: a single red frame
            // with the default control block.
            ASSERT_TRUE(WriteTestGif(path, {120, 60}, {{0xFF0000}}));
        } else {
            ASSERT_TRUE(picture.save(path, format)) << format;
        }
        ASSERT_TRUE(HasPictureExtension(path)) << format;
        const std::optional<QImage> thumbnail = ReadThumbnail(path);
        ASSERT_TRUE(thumbnail) << format;
        EXPECT_EQ(thumbnail->size(), QSize(66, 33)) << format;
        EXPECT_EQ(PictureFrameCount(path), 1) << format;
    }
}

// A BMP header that declares a 20000 × 20000 picture (1.2 GB of pixels) and holds none of it.
QByteArray HugeBitmapHeader() {
    QByteArray bmp("BM");
    // Fields are stored little-endian, low byte first.
    auto put32 = [&](qint32 value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bmp.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    auto put16 = [&](qint16 value) {
        bmp.append(static_cast<char>(value & 0xFF));
        bmp.append(static_cast<char>((value >> 8) & 0xFF));
    };
    // The declared file size is 1 200 000 054, which still fits in a `qint32`.
    put32(54 + 20000 * 20000 * 3);
    put32(0);
    put32(54);
    put32(40);
    put32(20000);
    put32(20000);
    put16(1);
    put16(24);
    // Compression, image size, both resolutions and both palette counts are all zero.
    for (int i = 0; i < 6; ++i) {
        put32(0);
    }
    return bmp;
}

// An empty file, a PNG signature followed by garbage, the oversized header and a missing file must
// each be refused by both the thumbnail reader and the animation.
TEST(GalleryPicture, BadFilesAreRefused) {
    QTemporaryDir folder;
    ASSERT_TRUE(WriteBytes(folder.filePath("empty.png"), QByteArray()));
    ASSERT_TRUE(WriteBytes(folder.filePath("corrupt.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17)));
    ASSERT_TRUE(WriteBytes(folder.filePath("huge.bmp"), HugeBitmapHeader()));
    for (const char* name : {"empty.png", "corrupt.png", "huge.bmp", "missing.png"}) {
        EXPECT_FALSE(ReadThumbnail(folder.filePath(name))) << name;
        TGalleryAnimation animation;
        EXPECT_FALSE(animation.Start(folder.filePath(name))) << name;
    }
    EXPECT_EQ(PictureFrameCount(folder.filePath("empty.png")), 0);
}

class GalleryAnimationTest : public ::testing::Test {
protected:
    // Each call writes a new file (0.gif, 1.gif, …), so several GIFs in one test never overwrite
    // each other.
    QString Gif(const std::vector<TTestGifFrame>& frames) {
        const QString path = folder_.filePath(QString("%1.gif").arg(count_++));
        EXPECT_TRUE(WriteTestGif(path, {4, 2}, frames));
        return path;
    }

    // What each of `ticks` ticks puts into the cell: its centre colour, or 1 for no picture.
    std::vector<QRgb> Play(const QString& path, int ticks) {
        TGalleryAnimation animation;
        // `Start` is false for stills and for single-frame GIFs, so every GIF given here needs at
        // least two frames.
        EXPECT_TRUE(animation.Start(path));
        std::vector<QRgb> shown;
        for (int tick = 0; tick < ticks; ++tick) {
            const std::optional<QImage> cell = animation.Tick();
            if (cell) {
                EXPECT_EQ(cell->size(), QSize(66, 66));
            }
            // `kNone` is 1, a value no test colour takes, so it stands for a tick that gave no
            // cell.
            shown.push_back(cell ? CentreOf(*cell) : 1);
        }
        return shown;
    }

    QTemporaryDir folder_;
    int count_ = 0;
};

constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kNone = 1;

TEST_F(GalleryAnimationTest, PlaysFramesInOrderAndWraps) {
    const QString gif = Gif({{kRed}, {kGreen}, {kBlue}});
    // Five ticks over three frames wrap back to red and then green.
    EXPECT_EQ(Play(gif, 5), (std::vector<QRgb>{kRed, kGreen, kBlue, kRed, kGreen}));
}

TEST_F(GalleryAnimationTest, FrameWithoutControlBlockReturnsToTheFirst) {
    const QString gif = Gif({{kRed}, {kGreen, std::nullopt}, {kBlue}});
    // After the red frame, the tick for the frame without a control block yields no picture. The
    // next tick starts over at red, so blue is never shown.
    EXPECT_EQ(Play(gif, 4), (std::vector<QRgb>{kRed, kNone, kRed, kNone}));
}

TEST_F(GalleryAnimationTest, DisposalDecidesWhatTheNextFrameShowsThrough) {
    // A transparent frame shows what the frame before it left: kept, or cleared to white when
    // that frame restores to background once shown.
    EXPECT_EQ(Play(Gif({{kRed, 1}, {std::nullopt, 1}}), 2), (std::vector<QRgb>{kRed, kRed}));
    EXPECT_EQ(Play(Gif({{kRed, 2}, {std::nullopt, 1}}), 2), (std::vector<QRgb>{kRed, kWhite}));
    // The second frame's own disposal applies only after it is shown, so it still shows the red
    // that was kept.
    EXPECT_EQ(Play(Gif({{kRed, 1}, {std::nullopt, 2}}), 2), (std::vector<QRgb>{kRed, kRed}));
}

TEST_F(GalleryAnimationTest, StillPicturesDoNotAnimateAndLongAnimationsStream) {
    TGalleryAnimation animation;
    ASSERT_TRUE(WriteSolidPng(folder_.filePath("still.png"), {4, 4}, Qt::red));
    EXPECT_FALSE(animation.Start(folder_.filePath("still.png")));
    // A GIF with a single frame counts as still.
    EXPECT_FALSE(animation.Start(Gif({{kRed}})));

    // Each frame takes the default disposal of 1.
    std::vector<TTestGifFrame> frames(300, TTestGifFrame{kGreen});
    frames[299].Colour = kBlue;
    ASSERT_TRUE(animation.Start(Gif(frames)));
    EXPECT_EQ(animation.FrameCount(), 300);
    std::optional<QImage> cell;
    for (int tick = 0; tick < 300; ++tick) {
        cell = animation.Tick();
    }
    ASSERT_TRUE(cell);
    EXPECT_EQ(CentreOf(*cell), kBlue);
    // After the 300th tick shows frame 299, `CurrentFrame` already reads 0, which is the frame the
    // next tick shows.
    EXPECT_EQ(animation.CurrentFrame(), 0);
    cell = animation.Tick();
    ASSERT_TRUE(cell);
    EXPECT_EQ(CentreOf(*cell), kGreen);
}

} // namespace

// The example watermarks the build draws: the installer lays them down under exactly these names.
#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>

namespace {

// The build supplies the folder of example pictures as a string literal.
const QDir ExampleRoot(QStringLiteral(LUMETRA_TEST_EXAMPLE_DIR));

// Taking the list by value leaves the caller's list as it was; sorting makes listings comparable
// whatever order they arrive in.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

// Two-digit names padded with zero: a count of 3 gives 01.png, 02.png and 03.png.
QStringList PngNames(int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k) {
        names << QString("%1.png").arg(k, 2, 10, QChar('0'));
    }
    return names;
}

// The pixels of the picture at its full size, with alpha.
QImage Decoded(QImageReader& reader) {
    // Converting to ARGB32 gives every picture the same 32-bit layout so rows can be read as QRgb;
    // each read moves a GIF reader on to its next frame.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Some pixels are fully transparent and some fully opaque.
bool HasTransparentBackground(const QImage& picture) {
    // The scan never stops early, so both flags can be set: a picture with only semi-transparent
    // pixels fails.
    bool clear = false, opaque = false;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            clear = clear || qAlpha(row[x]) == 0;
            opaque = opaque || qAlpha(row[x]) == 255;
        }
    }
    return clear && opaque;
}

// Edges blend: some pixels are neither transparent nor opaque.
bool HasSoftEdges(const QImage& picture) {
    // Returns at the first pixel whose alpha lies strictly between 0 and 255.
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) > 0 && qAlpha(row[x]) < 255) {
                return true;
            }
        }
    }
    return false;
}

bool SizeInRange(const QSize& size) {
    // Both sides must lie between 128 and 512 inclusive.
    return size.width() >= 128 && size.width() <= 512 && size.height() >= 128 && size.height() <= 512;
}

TEST(ExamplePictures, StillFoldersHoldTheirNumberedPngsWithAlpha) {
    const std::pair<const char*, int> folders[] = {
        {"Protection", 19}, {"Business", 15}, {"Love", 13}, {"Festival", 16}, {"Icon", 14},
        {"Feature", 15},    {"Digital", 11},  {"Cute", 20}, {"Life", 17},
    };
    for (const auto& [folder, count] : folders) {
        const QDir dir(ExampleRoot.filePath(folder));
        // The listing must match exactly, so a stray or missing file stops the check at that
        // folder.
        ASSERT_EQ(Sorted(dir.entryList(QDir::Files)), PngNames(count)) << folder;
        for (const QString& name : PngNames(count)) {
            QImageReader reader(dir.filePath(name));
            EXPECT_EQ(reader.format(), "png") << folder << "/" << name.toStdString();
            const QImage picture = Decoded(reader);
            ASSERT_FALSE(picture.isNull()) << folder << "/" << name.toStdString();
            EXPECT_TRUE(picture.hasAlphaChannel()) << folder << "/" << name.toStdString();
            EXPECT_TRUE(HasTransparentBackground(picture)) << folder << "/" << name.toStdString();
            EXPECT_TRUE(HasSoftEdges(picture)) << folder << "/" << name.toStdString();
            EXPECT_TRUE(SizeInRange(picture.size())) << folder << "/" << name.toStdString();
        }
    }
}

TEST(ExamplePictures, AnimatedFolderHolds73AnimatedGifs) {
    QStringList expected;
    for (int k = 1; k <= 73; ++k) {
        // No padding here: 9 gives 09, but 10 gives 010.
        expected << QString("0%1.gif").arg(k); // 01 … 09, then 010 … 073
    }
    const QDir dir(ExampleRoot.filePath("Animated"));
    ASSERT_EQ(Sorted(dir.entryList(QDir::Files)), Sorted(expected));
    for (const QString& name : expected) {
        QImageReader reader(dir.filePath(name));
        EXPECT_EQ(reader.format(), "gif") << name.toStdString();
        EXPECT_GE(reader.imageCount(), 2) << name.toStdString();
        EXPECT_GT(reader.nextImageDelay(), 0) << name.toStdString();
        const QImage first = Decoded(reader);
        ASSERT_FALSE(first.isNull()) << name.toStdString();
        EXPECT_TRUE(HasTransparentBackground(first)) << name.toStdString();
        EXPECT_TRUE(SizeInRange(first.size())) << name.toStdString();
        // Every frame decodes, and the animation moves.
        bool moves = false;
        // The count starts at 1 because the first frame was read above; each Decoded call reads
        // the next frame.
        for (int frame = 1; frame < reader.imageCount(); ++frame) {
            const QImage next = Decoded(reader);
            ASSERT_FALSE(next.isNull()) << name.toStdString() << " frame " << frame;
            // One frame that differs from the first is enough to count as moving.
            moves = moves || next != first;
        }
        EXPECT_TRUE(moves) << name.toStdString();
    }
}

} // namespace

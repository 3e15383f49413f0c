/*
 * Writes the files the gallery tests read: a single-colour PNG, raw bytes, and GIFs whose frames
 * are each one solid colour or fully clear. WriteTestGif builds the frames for WriteGif, reads the
 * written file back, and patches each frame's graphic control block so it carries the requested
 * disposal method or is removed. CentreOf reads a picture's centre pixel without alpha so tests
 * can tell which frame is showing.
 */
#include "GalleryFixtures.h"

#include <array>

#include <QFile>

#include "GifWriter.h"

namespace {

constexpr int kRed = 1, kGreen = 2, kBlue = 3, kClear = 0;
// Only the first four entries are set; the other 124 stay zero, so they are black. Index 0 doubles
// as the transparent index.
constexpr std::array<uint32_t, 128> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
// 13 bytes of header and logical screen descriptor plus 3 bytes for each of the 128 entries;
// searching from here keeps palette bytes from matching the control block's signature.
constexpr int kPaletteBytes = 13 + 3 * 128; // header, screen descriptor and global palette

// An empty colour means a clear frame; any colour other than pure red or pure green becomes blue.
int IndexOf(const std::optional<QRgb>& colour) {
    if (!colour) {
        return kClear;
    }
    switch (*colour & 0xFFFFFF) {
    case 0xFF0000:
        return kRed;
    case 0x00FF00:
        return kGreen;
    default:
        return kBlue;
    }
}

// Rewrites the control block before frame `frame`: its disposal method, or the block removed.
void SetControl(QByteArray& gif, int frame, const std::optional<int>& disposal) {
    // Frame n's block is the (n+1)th match of the signature 21 F9 04, found by stepping past each
    // earlier match.
    qsizetype at = kPaletteBytes;
    for (int seen = 0;; ++seen) {
        at = gif.indexOf(QByteArray("\x21\xF9\x04", 3), at);
        if (seen == frame) {
            break;
        }
        at += 3;
    }
    if (disposal) {
        // Keeps bit 0, the transparency flag, clears the other bits and puts the disposal method
        // in bits 2 to 4: disposal 2 with the flag set gives 0x09.
        gif[at + 3] = static_cast<char>((gif[at + 3] & 0x01) | (*disposal << 2));
    } else {
        // Eight bytes: introducer, label, size byte, four data bytes and the terminator.
        gif.remove(at, 8);
    }
}

} // namespace

bool WriteSolidPng(const QString& path, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture.save(path, "PNG");
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteTestGif(const QString& path, QSize size, const std::vector<TTestGifFrame>& frames) {
    std::vector<TGifFrame> written;
    for (const TTestGifFrame& frame : frames) {
        TGifFrame gifFrame;
        // Every pixel of a frame gets the same index, so each frame is one colour.
        gifFrame.Indices.assign(static_cast<size_t>(size.width() * size.height()), IndexOf(frame.Colour));
        gifFrame.TransparentIndex = kClear;
        written.push_back(std::move(gifFrame));
    }
    if (!WriteGif(path, size.width(), size.height(), kPalette, written)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray gif = file.readAll();
    file.close();
    // Working from the last frame back means removing a block never changes which match counts as
    // an earlier frame's block; going forward, removing frame 0's block would make frame 1's block
    // the first match.
    for (int index = static_cast<int>(frames.size()) - 1; index >= 0; --index) {
        SetControl(gif, index, frames[index].Disposal);
    }
    return WriteBytes(path, gif);
}

QRgb CentreOf(const QImage& image) {
    // The mask drops alpha so only the colour is compared.
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

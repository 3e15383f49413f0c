// A tiny animated GIF writer for test fixtures (Qt reads GIFs but cannot write them).
//
// Every frame covers the whole picture with indices into one 128-colour palette. The LZW stream
// uses 8-bit codes and a clear code before every run of 100 pixels, so the code table never grows
// and the stream is simply bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QFile>

struct TGifFrame {
    std::vector<uint8_t> Indices; // width × height palette indices, row by row, each < 128
    int Delay = 10;               // hundredths of a second
    int TransparentIndex = -1;    // palette index shown transparent, −1 for none
};

inline void WriteLittleEndian16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void WriteGifFrame(std::string& out, const TGifFrame& frame, int width, int height) {
    const bool transparent = frame.TransparentIndex >= 0;
    out += "\x21\xF9\x04";
    out.push_back(static_cast<char>((1 << 2) | (transparent ? 1 : 0))); // keep the previous frame
    WriteLittleEndian16(out, frame.Delay);
    out.push_back(static_cast<char>(transparent ? frame.TransparentIndex : 0));
    out.push_back('\0');

    out.push_back('\x2C');
    WriteLittleEndian16(out, 0);
    WriteLittleEndian16(out, 0);
    WriteLittleEndian16(out, width);
    WriteLittleEndian16(out, height);
    out.push_back('\0');

    constexpr uint8_t kClear = 128, kEnd = 129;
    std::string codes;
    for (size_t i = 0; i < frame.Indices.size(); ++i) {
        if (i % 100 == 0) {
            codes.push_back(static_cast<char>(kClear));
        }
        codes.push_back(static_cast<char>(frame.Indices[i]));
    }
    codes.push_back(static_cast<char>(kEnd));

    out.push_back('\x07'); // minimum code size: 8-bit codes
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    out.push_back('\0');
}

// Writes the frames to `path`; returns false when the file cannot be written.
inline bool WriteGif(const QString& path, int width, int height, const std::array<uint32_t, 128>& paletteRgb,
                     const std::vector<TGifFrame>& frames) {
    std::string out = "GIF89a";
    WriteLittleEndian16(out, width);
    WriteLittleEndian16(out, height);
    out += std::string("\xF6\x00\x00", 3); // 128-colour global palette
    for (const uint32_t rgb : paletteRgb) {
        out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
        out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<char>(rgb & 0xFF));
    }
    if (frames.size() > 1) {
        out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const TGifFrame& frame : frames) {
        WriteGifFrame(out, frame, width, height);
    }
    out.push_back('\x3B');

    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
}

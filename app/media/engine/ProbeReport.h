// The decoder's text description of an open file, close to FFmpeg's own dump so that readers of
// FFmpeg's output read it too. Lines end in "\r":
//   File Name: /videos/clip.mp4
//   File Size: 12.34 mb
//   Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/videos/clip.mp4':
//     Duration: 00:01:02.50, start: 0.000000, bitrate: 1234 kb/s
//     Timecode: 01:00:00:00            (only when the file or a stream carries a start timecode)
//       Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), …, 25 fps, …
//       Stream #0:1(und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 128 kb/s
// A video stream shown turned by a quarter (phone video) is described by its shown size and
// followed by FFmpeg's lines for the turn:
//         Side data:
//           displaymatrix: rotation of -90.00 degrees
#pragma once

#include <cstdint>
#include <string>

struct AVFormatContext;

std::string ProbeReportText(const AVFormatContext* format, const std::string& fileName, int64_t fileSize);

// "HH:MM:SS.hh" as FFmpeg prints durations: rounded to the nearest 5 ms, then cut to hundredths.
std::string DurationText(int64_t microseconds);
// "12.34 mb" from 1 MiB up, "512.00 kb" below, "0 bytes" for an empty file.
std::string FileSizeText(int64_t bytes);

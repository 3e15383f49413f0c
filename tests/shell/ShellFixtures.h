// Clips and the media engine for the shell's tests. Clips are tiny (64×48, 1 s) and made once per
// build with Debian's ffmpeg in a temporary folder shared by the test processes.
#pragma once

#include <QString>

class TMediaEngine;

// Names: "video_audio.mp4" (MPEG-4 video with stereo AAC), "silent.avi" (no audio),
// "subtitle_first.mkv" (no audio, a subtitle stream before the video),
// "picture.png" (one still picture), "beep.wav" (a short sound), "red.avi" and "blue.avi" (one solid colour
// each), "corner.mp4" (blue with a red square at the top left) and "rotated.mp4" (the same shown turned:
// players show it 48×64 with the square at the bottom left), "long.mp4" (320×240, 20 s, with sound),
// "ten_seconds.mp4" (186×64, 10 s, with sound, its index at the front). A clip ffmpeg cannot make
// fails the test and gives an empty path.
QString GeneratedClip(const QString& name);

// The engine as the program loads it, from the build's Data folder.
TMediaEngine& LoadedEngine();

// Clips and the media engine for the shell's tests. Clips are tiny (64×48, 1 s) and made once per
// build with Debian's ffmpeg in a temporary folder shared by the test processes.
#pragma once

#include <QString>

class TMediaEngine;

// Names: "video_audio.mp4" (MPEG-4 video with stereo AAC), "silent.avi" (no audio),
// "picture.png" (one still picture), "red.avi" and "blue.avi" (one solid colour each).
QString GeneratedClip(const QString& name);

// The engine as the program loads it, from the build's Data folder.
TMediaEngine& LoadedEngine();

// How the effect dialog steps through the selected video with the main window's decoder: the next
// picture (starting over at the end) and the picture at a seek position. Both give up after a
// bounded number of tries, so a video that yields no picture stops the preview instead of holding
// the window.
//
// Main thread only, with a decoder no one else uses while the dialog is open.
#pragma once

#include <cstdint>
#include <functional>

class TFFDecoder;

namespace EffectPlayback {
// Decoding tries in a row before the next picture is given up.
inline constexpr int kDecodeAttempts = 4;
// How far a seek that found no picture goes back each time, and how many times.
inline constexpr int64_t kStepBackUs = 10000;
inline constexpr int kMaxStepBacks = 100;

// Decodes the next picture; at the end of the video it goes back to the start and decodes the
// first one. `processMessages` runs after each failed try (it may be empty). False when no picture
// came within kDecodeAttempts tries.
bool DecodeNextLooping(TFFDecoder& decoder, const std::function<void()>& processMessages);

// Moves to `timeUs` and decodes the picture there. When none decodes there, goes back
// kStepBackUs at a time (never before the start) until a picture with a time decodes, at most
// kMaxStepBacks times. False when no picture came.
bool SeekAndDecode(TFFDecoder& decoder, int64_t timeUs);
} // namespace EffectPlayback

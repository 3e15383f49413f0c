/*
 * Implements both bounded preview loops: DecodeNextLooping retries the next frame and rewinds to 0
 * at end of stream, while SeekAndDecode seeks and then walks back in fixed steps until a frame
 * with a non-negative time decodes.
 */
#include "editors/EffectPreviewPlayback.h"

#include <algorithm>

#include "media/MediaEngine.h"

namespace EffectPlayback {

bool DecodeNextLooping(TFFDecoder& decoder, const std::function<void()>& processMessages) {
    for (int attempt = 0; attempt < kDecodeAttempts; ++attempt) {
        if (decoder.DecodeNextVideoFrame()) {
            return true;
        }
        if (processMessages) {
            processMessages();
        }
        // Rewinds only when the decoder reports end of stream; a failed rewind ends at once, while
        // a failure mid-stream just uses up one attempt.
        if (decoder.EndOfStream() && !decoder.Seek(0)) {
            return false;
        }
    }
    return false;
}

namespace {

bool DecodesAt(TFFDecoder& decoder, int64_t timeUs) {
    return decoder.Seek(timeUs) && decoder.DecodeNextVideoFrame() && decoder.FrameTime() >= 0;
}

} // namespace

bool SeekAndDecode(TFFDecoder& decoder, int64_t timeUs) {
    int64_t target = std::max<int64_t>(timeUs, 0);
    if (DecodesAt(decoder, target)) {
        return true;
    }
    for (int step = 0; step < kMaxStepBacks && target > 0; ++step) {
        // From 25000 µs the tries go 15000, 5000, then 0, and reaching 0 ends the loop.
        target = std::max<int64_t>(target - kStepBackUs, 0);
        if (DecodesAt(decoder, target)) {
            return true;
        }
    }
    return false;
}

} // namespace EffectPlayback

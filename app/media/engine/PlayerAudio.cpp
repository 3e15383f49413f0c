/*
 * Carries decoded sound from the reader thread to an SDL audio device. Push converts each frame to
 * signed 16-bit samples at the device's rate and channel count, then queues it under mutex_,
 * unless its serial is older than the last Flush. The device callback copies from that queue, pads
 * with silence, scales by the volume, and corrects the shared clock with the time of the first
 * sample it took. Seeks go through Flush, which empties the queue and sets the serial later pushes
 * must carry.
 */
#include "media/engine/PlayerAudio.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libswresample/swresample.h>
}

namespace {

constexpr int kMaxVolume = 240;

} // namespace

PlayerAudio::~PlayerAudio() {
    Close();
    swr_free(&resampler_);
    av_channel_layout_uninit(&resamplerLayout_);
}

bool PlayerAudio::Open(const AVCodecParameters* stream) {
    // Closing first lets a second Open start from an empty queue and no device.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    sdlStarted_ = true;
    SDL_AudioSpec wanted{};
    // A stream with no known rate asks for 44100 Hz; channels are held to 1 or 2, so a 6-channel
    // stream asks for stereo and a 0-channel one for mono.
    wanted.freq = stream->sample_rate > 0 ? stream->sample_rate : 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(std::clamp(stream->ch_layout.nb_channels, 1, 2));
    wanted.samples = 1024;
    wanted.callback = &PlayerAudio::FillCallback;
    wanted.userdata = this;
    // Rate and channel count may differ from the request, so spec_ holds what the device really
    // uses; the format may not change, which keeps every sample 2 bytes. The device opens paused.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        // Undoes the subsystem start so a failed Open leaves nothing running.
        Close();
        return false;
    }
    bytesPerFrame_ = spec_.channels * 2;
    // Example: 1024 samples at 44100 Hz give 1024 × 1000000 / 44100 = 23219 µs.
    deviceLatencyUs_ = int64_t{spec_.samples} * 1000000 / spec_.freq;
    return true;
}

void PlayerAudio::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // returns once the callback has ended
        device_ = 0;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
    std::lock_guard lock(mutex_);
    queue_.clear();
    queuedBytes_ = 0;
}

void PlayerAudio::SetPaused(bool paused) {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}

int64_t PlayerAudio::BytesToUs(int64_t bytes) const {
    // Divides down to whole frames first: with 4 bytes per frame at 48000 Hz, 19200 bytes are 4800
    // frames, or 100000 µs. Before a device is open it gives 0.
    return bytesPerFrame_ == 0 ? 0 : bytes / bytesPerFrame_ * 1000000 / spec_.freq;
}

bool PlayerAudio::Convert(const AVFrame* frame, std::vector<uint8_t>* samples) {
    // The converter is rebuilt only when a frame's rate, format or layout differs from the last; a
    // failed build leaves resampler_ null, so the next frame tries again.
    if (resampler_ == nullptr || frame->sample_rate != resamplerRate_ || frame->format != resamplerFormat_ ||
        av_channel_layout_compare(&frame->ch_layout, &resamplerLayout_) != 0) {
        swr_free(&resampler_);
        AVChannelLayout deviceLayout{};
        av_channel_layout_default(&deviceLayout, spec_.channels);
        if (swr_alloc_set_opts2(&resampler_, &deviceLayout, AV_SAMPLE_FMT_S16, spec_.freq,
                                const_cast<AVChannelLayout*>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return false;
        }
        resamplerRate_ = frame->sample_rate;
        resamplerFormat_ = frame->format;
        av_channel_layout_uninit(&resamplerLayout_);
        av_channel_layout_copy(&resamplerLayout_, &frame->ch_layout);
    }
    // An upper bound on the output for this input plus whatever the converter holds back; the
    // buffer is sized to it, then cut to what swr_convert wrote.
    const int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
    if (capacity <= 0) {
        samples->clear();
        return true;
    }
    samples->resize(static_cast<size_t>(capacity) * bytesPerFrame_);
    uint8_t* out = samples->data();
    const int converted = swr_convert(resampler_, &out, capacity,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        return false;
    }
    samples->resize(static_cast<size_t>(converted) * bytesPerFrame_);
    return true;
}

void PlayerAudio::Push(const AVFrame* frame, int64_t timeUs, int64_t skipBeforeUs, int serial) {
    if (device_ == 0) {
        return;
    }
    Chunk chunk;
    chunk.timeUs = timeUs;
    // Conversion runs before mutex_ is taken, so it does not hold up the device callback.
    if (!Convert(frame, &chunk.samples) || chunk.samples.empty()) {
        return; // a frame the converter cannot take costs its own sound only
    }
    // Example: frame at 990000 µs, target 1000000 µs, 48000 Hz, 4 bytes per frame: 10000 µs is 480
    // frames, so the first 1920 bytes are marked used; a frame wholly before the target is
    // dropped.
    if (skipBeforeUs > timeUs) {
        const int64_t skipFrames = (skipBeforeUs - timeUs) * spec_.freq / 1000000;
        const size_t skipBytes =
            std::min(chunk.samples.size(), static_cast<size_t>(skipFrames) * bytesPerFrame_);
        chunk.used = skipBytes;
        if (chunk.used == chunk.samples.size()) {
            return;
        }
    }
    std::lock_guard lock(mutex_);
    // Checked under the lock Flush takes, so a frame converted before a Flush cannot land in the
    // queue after it.
    if (serial != serial_) {
        return;
    }
    // Counts only bytes still to play, so BufferedUs leaves out the skipped part.
    queuedBytes_ += static_cast<int64_t>(chunk.samples.size() - chunk.used);
    queue_.push_back(std::move(chunk));
}

void PlayerAudio::Flush(int serial) {
    std::lock_guard lock(mutex_);
    queue_.clear();
    queuedBytes_ = 0;
    serial_ = serial;
}

int64_t PlayerAudio::BufferedUs() const {
    std::lock_guard lock(mutex_);
    return BytesToUs(queuedBytes_);
}

void PlayerAudio::FillCallback(void* self, Uint8* stream, int length) {
    static_cast<PlayerAudio*>(self)->Fill(stream, length);
}

void PlayerAudio::Fill(uint8_t* stream, int length) {
    // Runs on SDL's audio thread and must fill all length bytes.
    int64_t firstTimeUs = -1;
    const int copied = TakeQueued(stream, length, &firstTimeUs);
    std::memset(stream + copied, 0, static_cast<size_t>(length - copied)); // silence while starved
    // Gain touches only the copied part; the padding is already zero.
    ApplyGain(stream, copied);
    // -1 means nothing was queued, and a starved callback leaves the clock on the wall clock.
    // Otherwise, for example, a first sample at 2000000 µs with 23219 µs of latency sets the clock
    // to 1976781 µs.
    if (firstTimeUs >= 0) {
        // What is written now is heard after what the device already holds.
        clock_.Sync(firstTimeUs - deviceLatencyUs_);
    }
}

int PlayerAudio::TakeQueued(uint8_t* stream, int length, int64_t* firstTimeUs) {
    std::lock_guard lock(mutex_);
    int copied = 0;
    while (copied < length && !queue_.empty()) {
        Chunk& chunk = queue_.front();
        // Only the first chunk touched sets the time, counting the bytes already used from it:
        // 1920 used bytes at 4 bytes per frame and 48000 Hz add 10000 µs.
        if (*firstTimeUs < 0) {
            *firstTimeUs = chunk.timeUs + BytesToUs(static_cast<int64_t>(chunk.used));
        }
        // A chunk larger than the space left is taken in part and stays at the front with used
        // advanced.
        const size_t take = std::min(chunk.samples.size() - chunk.used, static_cast<size_t>(length - copied));
        std::memcpy(stream + copied, chunk.samples.data() + chunk.used, take);
        chunk.used += take;
        copied += static_cast<int>(take);
        queuedBytes_ -= static_cast<int64_t>(take);
        if (chunk.used == chunk.samples.size()) {
            queue_.pop_front();
        }
    }
    return copied;
}

void PlayerAudio::ApplyGain(uint8_t* stream, int length) const {
    const int volume = mute_ ? 0 : std::clamp(volume_.load(), 0, kMaxVolume);
    // Full volume leaves the samples untouched.
    if (volume == kMaxVolume) {
        return;
    }
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / 2;
    for (int i = 0; i < count; ++i) {
        // The product is computed in int, so 32767 × 240 cannot overflow; at volume 120 a sample
        // of 1000 becomes 500, and mute zeroes every sample.
        samples[i] = static_cast<int16_t>(samples[i] * volume / kMaxVolume);
    }
}

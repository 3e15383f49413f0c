#include "layers/OldFilm.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "layers/FilmOverlay.h"

namespace {

// A film that fails this many decodes in a row (with a rewind in between when it reports its end)
// is given up on for the current frame, so a damaged film never stalls the pass.
constexpr int kFilmDecodeAttempts = 3;

} // namespace

void TOldFilm::RebuildScratches(int count, int frameWidth) {
    scratches_.clear();
    for (int i = 0; i < count; ++i) {
        scratches_.emplace_back(TOLDLine::New(frameWidth, random_));
    }
}

void TOldFilm::Apply(TFastBMP& frame, int count, const std::function<void()>& processMessages) {
    if (static_cast<int>(scratches_.size()) != count) {
        RebuildScratches(count, frame.Width());
    }
    const std::vector<TColumnCopy> unscratched = SaveScratchedColumns(frame);
    DrawScratches(frame);
    BreakUpScratches(frame, unscratched);
    filmShown_ = film_ != nullptr && AdvanceFilm(processMessages) && film_->CopyPicture(filmPicture_);
    if (filmShown_) {
        MultiplyFilm(filmPicture_, frame);
    }
}

std::vector<TOldFilm::TColumnCopy> TOldFilm::SaveScratchedColumns(const TFastBMP& frame) const {
    std::vector<TColumnCopy> copies;
    for (const TOLDLinePtr& line : scratches_) {
        const int column = line->Column();
        const bool seen = std::any_of(copies.begin(), copies.end(),
                                      [column](const TColumnCopy& copy) { return copy.Column == column; });
        if (seen || column < 0 || column >= frame.Width()) {
            continue;
        }
        TColumnCopy copy{column, std::vector<uint8_t>(static_cast<size_t>(frame.Height()) * 3)};
        for (int y = 0; y < frame.Height(); ++y) {
            std::memcpy(&copy.Bytes[static_cast<size_t>(y) * 3], frame.Pixel(column, y), 3);
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Every line is drawn once; the lines that die doing so are replaced by new ones at the end of the
// list, first drawn on the next frame, so the number of scratches stays the same.
void TOldFilm::DrawScratches(TFastBMP& frame) {
    for (const TOLDLinePtr& line : scratches_) {
        line->Draw(frame);
    }
    const auto firstDead = std::remove_if(scratches_.begin(), scratches_.end(),
                                          [](const TOLDLinePtr& line) { return line->Dead; });
    const auto deadCount = std::distance(firstDead, scratches_.end());
    scratches_.erase(firstDead, scratches_.end());
    for (auto i = 0; i < deadCount; ++i) {
        scratches_.emplace_back(TOLDLine::New(frame.Width(), random_));
    }
}

// The break-up copies (N − 1) div 3 + 1 bytes at random offsets below N = width × height × 3 back
// from the unscratched frame. Outside the scratched columns the two are equal, so only the draws
// that land inside them matter: their number follows the binomial law over the draws, and each
// lands on a uniformly random byte of those columns. Drawing just those gives the same picture as
// the full loop at a tiny fraction of its cost.
void TOldFilm::BreakUpScratches(TFastBMP& frame, const std::vector<TColumnCopy>& unscratched) {
    if (unscratched.empty()) {
        return;
    }
    const int64_t frameBytes = static_cast<int64_t>(frame.Width()) * frame.Height() * 3;
    const int64_t draws = (frameBytes - 1) / 3 + 1;
    const int64_t scratchedBytes = static_cast<int64_t>(unscratched.size()) * frame.Height() * 3;
    std::binomial_distribution<int64_t> hitsInScratches(draws,
                                                        static_cast<double>(scratchedBytes) / frameBytes);
    const int64_t hits = hitsInScratches(random_);
    for (int64_t i = 0; i < hits; ++i) {
        const TColumnCopy& copy = unscratched[random_.Random(static_cast<int>(unscratched.size()))];
        const int y = random_.Random(frame.Height());
        const int channel = random_.Random(3);
        frame.Pixel(copy.Column, y)[channel] = copy.Bytes[static_cast<size_t>(y) * 3 + channel];
    }
}

// Two film pictures per video frame: the first is dropped, the second laid over the frame.
bool TOldFilm::AdvanceFilm(const std::function<void()>& processMessages) {
    return NextFilmPicture(processMessages) && NextFilmPicture(processMessages);
}

bool TOldFilm::NextFilmPicture(const std::function<void()>& processMessages) {
    for (int attempt = 0; attempt < kFilmDecodeAttempts; ++attempt) {
        if (film_->DecodeNextPicture()) {
            return true;
        }
        if (processMessages) {
            processMessages();
        }
        if (film_->AtEnd()) {
            film_->Rewind();
        }
    }
    return false;
}

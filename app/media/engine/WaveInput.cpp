/*
 * Lets code outside the engine feed PCM bytes to a conversion. Each adapter owns one source and
 * registers it under a fresh number. FindWaveSource turns a decimal identity string into that
 * source through weak pointers. A source calls its handler under its own mutex, so clearing the
 * handler waits for any read in progress.
 */
#include "media/engine/WaveInput.h"

#include <map>

namespace {

std::mutex registryMutex;
std::map<long long, std::weak_ptr<WaveSource>> registry;
long long nextIdentity = 1;

} // namespace

int WaveSource::Read(uint8_t* data, int size) {
    std::lock_guard lock(mutex_);
    // -1 when no handler is set, which ReadWave takes as the end of the input.
    return handler_ ? handler_(data, size) : -1;
}

void WaveSource::SetHandler(std::function<int(uint8_t*, int)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void WaveSource::Detach() {
    SetHandler(nullptr);
}

WaveInputAdapter::WaveInputAdapter() : source_(std::make_shared<WaveSource>()) {
    std::lock_guard lock(registryMutex);
    // Identities start at 1 and are never reused.
    identity_ = nextIdentity++;
    registry[identity_] = source_;
}

WaveInputAdapter::~WaveInputAdapter() {
    // The handler is cleared first, so a conversion still holding the source reads -1 from then
    // on.
    source_->Detach();
    std::lock_guard lock(registryMutex);
    registry.erase(identity_);
}

void WaveInputAdapter::SetOnReadWaveData(std::function<int(uint8_t*, int)> handler) {
    source_->SetHandler(std::move(handler));
}

std::shared_ptr<WaveSource> FindWaveSource(const std::string& identity) {
    size_t used = 0;
    long long number = 0;
    try {
        number = std::stoll(identity, &used);
    } catch (const std::exception&) {
        return nullptr;
    }
    // Trailing characters are refused: for "12x", only 2 of 3 characters are used.
    if (used != identity.size()) {
        return nullptr;
    }
    std::lock_guard lock(registryMutex);
    const auto found = registry.find(number);
    // Empty when the source has already been destroyed.
    return found == registry.end() ? nullptr : found->second.lock();
}

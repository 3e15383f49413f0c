#include "layers/LayerLook.h"

#include "layers/Compositing.h"
#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextFields.h"
#include "layers/TextLayer.h"

namespace {

// The span of key-frame positions over which a layer's state stays the same: before the first
// key (nothing drawn), from the last key on, or everywhere when there are no keys.
template <class Record>
bool SameKeyState(const std::vector<std::unique_ptr<Record>>& keys, int64_t earlier, int64_t time) {
    const TKeyFramePosition a = LocateKeyFrame(keys, earlier);
    const TKeyFramePosition b = LocateKeyFrame(keys, time);
    return a.Where == b.Where && a.Where != TKeyFramePosition::Between;
}

bool ChangesPerPicture(const TTextLayer& text) {
    for (const QString& line : text.Lines) {
        const QStringList names = TextFieldNames(line);
        if (names.contains(QLatin1String("frame")) || names.contains(QLatin1String("timecode"))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool DrawsOver(const TLayer& layer) {
    // Layers of kinds this file does not know (a test's own) are taken as reading the frame.
    if (dynamic_cast<const TTextLayer*>(&layer) != nullptr ||
        dynamic_cast<const TSignLayer*>(&layer) != nullptr) {
        return true;
    }
    if (const auto* image = dynamic_cast<const TImageLayer*>(&layer)) {
        return image->BlendMode < bmLinearDodge || image->BlendMode > bmDifference; // others act as Normal
    }
    return false;
}

bool DrawsAlike(const TLayer& layer, int64_t earlier, int64_t time) {
    if (const auto* text = dynamic_cast<const TTextLayer*>(&layer)) {
        return !text->Scrolling && !ChangesPerPicture(*text) && SameKeyState(text->KeyFrames, earlier, time);
    }
    if (const auto* image = dynamic_cast<const TImageLayer*>(&layer)) {
        return !image->Animated && SameKeyState(image->KeyFrames, earlier, time);
    }
    if (const auto* shape = dynamic_cast<const TSignLayer*>(&layer)) {
        return SameKeyState(shape->KeyFrames, earlier, time);
    }
    return false;
}

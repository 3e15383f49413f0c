// How large an output will be, told before the conversion: from the options the builder makes for
// it (a bit rate as given, a quality through the encoders' calibrated rates, a copied stream at
// the source's rate) and the source's duration. Plain logic; main thread (the builder looks at
// output names on disk).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "core/ListItem.h"
#include "output/OptionBuilder.h"
#include "output/OutputChoices.h"

// The expected size in bytes of `source` converted with `choices`; -1 when it cannot be told (the
// source's length is unknown). `videoHook` as for BuildOutputOptions.
int64_t EstimatedOutputBytes(const TOutputChoices& choices, const TList_item& source, bool videoHook,
                             const TEncoderCapabilities& capabilities);

// A file size as the program shows it: "850 KB", "12.3 MB", "1.25 GB".
QString FileSizeText(int64_t bytes);

// The output dialog's line for the expected sizes of a run's outputs (-1: unknown), e.g.
// "Estimated size: 48.2 MB" or "Estimated size: 48.2 MB (1 of 3 videos unknown)"; empty without
// videos.
QString EstimateText(const std::vector<int64_t>& bytes);

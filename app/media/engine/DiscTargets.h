// The converter's "-target" presets for video discs: pal-vcd, ntsc-vcd, pal-dvd, ntsc-dvd.
#pragma once

#include <string>

#include "media/engine/OutputSettings.h"

// Fills in what the named target fixes, leaving every value the user gave explicitly alone.
// False with `error` set for a target it does not know.
bool ApplyDiscTarget(const std::string& target, OutputSettings& settings, std::string* error);

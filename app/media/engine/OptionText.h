// Splitting an option text in the converter's command-line syntax into words: blanks separate
// words, single or double quotes group them ("pad=1:2:0:0:black"), a backslash outside single
// quotes takes the next character literally. FFmpeg-free.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of `text`, or nothing with `error` set for an unterminated quote.
std::optional<std::vector<std::string>> SplitOptionText(const std::string& text, std::string* error);

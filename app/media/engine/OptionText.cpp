/*
 * Scans the text once. The variable quote holds the open quote character (0 outside quotes), and
 * inWord records that a word has begun, so an empty pair "" still yields an empty word.
 */
#include "media/engine/OptionText.h"

std::optional<std::vector<std::string>> SplitOptionText(const std::string& text, std::string* error) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < text.size()) {
                // A backslash escapes only within double quotes; within single quotes it stays
                // literal, so 'a\b' gives a\b.
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            // A backslash as the very last character has nothing to escape and falls through to
            // the last branch as an ordinary character.
            word += text[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != 0) {
        *error = std::string("unterminated ") + quote + " quote in the options";
        return std::nullopt;
    }
    // The final word has no blank after it to end it.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

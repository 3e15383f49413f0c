#include "pipeline/ShortenPath.h"

namespace {

// Index of the last separator not preceded by '.', searching backwards from `from`; -1 if none.
int LastSeparatorNotAfterDot(const QString& text, int from, QChar separator) {
    for (int i = from; i >= 0; --i) {
        if (text[i] == separator && (i == 0 || text[i - 1] != QLatin1Char('.'))) {
            return i;
        }
    }
    return -1;
}

// Index of the last separator not followed by '.', searching backwards from `from`; -1 if none.
int LastSeparatorNotBeforeDot(const QString& text, int from, QChar separator) {
    for (int i = from; i >= 0; --i) {
        if (text[i] == separator && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('.'))) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString ShortenPath(const QString& path, int limit, QChar separator) {
    QString text = path;
    const QString marker = QString(separator) + QStringLiteral("..");
    // Every two rounds remove at least one character, so this many rounds always suffice; the cap
    // only guards against odd inputs such as runs of separators.
    for (qsizetype round = 0; text.size() > limit && round <= 2 * path.size(); ++round) {
        // Undo the previous round's marker so that the next directory up is replaced instead.
        const qsizetype markerAt = text.indexOf(marker);
        if (markerAt >= 3) {
            text.remove(markerAt, marker.size());
        }
        const int end = LastSeparatorNotAfterDot(text, static_cast<int>(text.size()) - 1, separator);
        const int start = end > 0 ? LastSeparatorNotBeforeDot(text, end - 1, separator) : -1;
        if (end < 0 || start < 0) {
            break;
        }
        text = text.left(start + 1) + QStringLiteral("..") + text.mid(end);
    }
    if (text.size() > limit) {
        text = text.left(limit) + QStringLiteral("..");
    }
    return text;
}

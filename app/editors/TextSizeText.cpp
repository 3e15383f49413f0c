/*
 * Parses the style dialog's font size text and filters the keys that may reach its edit box.
 */
#include "editors/TextSizeText.h"

int FontSizeOfText(const QString& text, int whenNotNumber) {
    bool isNumber = false;
    // toInt also accepts a sign, so "-5" counts as a number.
    const int size = text.trimmed().toInt(&isNumber);
    return isNumber ? size : whenNotNumber;
}

bool SizeBoxAcceptsKey(int key, const QString& typed, Qt::KeyboardModifiers modifiers) {
    // Backspace is rejected before the modifier check, so even Ctrl+Backspace is discarded.
    if (key == Qt::Key_Backspace) {
        return false;
    }
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        return true; // shortcuts: copy, paste, select all, undo
    }
    if (typed.isEmpty() || !typed.front().isPrint()) {
        return true; // a key that types nothing
    }
    return typed.size() == 1 && typed.front() >= u'0' && typed.front() <= u'9';
}

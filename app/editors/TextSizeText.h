// The text of the style dialog's editable font size list: what it means as a size, and which keys
// may reach it. Plain functions, any thread.
#pragma once

#include <QString>
#include <Qt>

// The size the text names: a whole number (surrounding spaces allowed), else `whenNotNumber`.
int FontSizeOfText(const QString& text, int whenNotNumber);

// Whether a key press may reach the size box: digits do, and so do keys that type nothing
// (caret movement, Delete, Tab, Return, Escape) and shortcuts such as paste; every other typed
// character is discarded, Backspace included.
bool SizeBoxAcceptsKey(int key, const QString& typed, Qt::KeyboardModifiers modifiers);

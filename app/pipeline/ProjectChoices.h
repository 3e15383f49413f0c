// The output dialog's choices by name, as a project file stores them and as the renderer's
// command line overrides them: the format by its short name ("MP4"), every other drop-down by
// the text of its item ("1280x720", "H264"), the two check boxes as booleans. The destination is
// not part of them: where outputs go is decided where the conversion runs. Main thread.
#pragma once

#include <array>

#include <QJsonObject>
#include <QString>

#include "output/OutputChoices.h"

struct TChoiceName {
    const char* Key; // "frameSize"
    TDropDown TOutputChoices::*Choice;
    const char* Example; // an item, for help texts ("1280x720")
};

// Every drop-down but the format, in the order the dialog shows them.
const std::array<TChoiceName, 11>& DropDownNames();

// Selects the format whose short name (its item's first word, any case) is `name`, which resets
// the lists that depend on it. False with `error` set when there is no such format.
bool SelectFormat(TOutputChoices& choices, const QString& name, QString* error);
// Selects the item `text` (any case) of the drop-down named `key`. False with `error` set when
// there is no such drop-down or item (the caller names the drop-down as its user spells it);
// the choices are then unchanged.
bool SelectItem(TOutputChoices& choices, const QString& key, const QString& text, QString* error);

QJsonObject ChoicesToJson(const TOutputChoices& choices);
// Applies the choices found in `object` on top of `choices` (the format first). False with
// `error` set at the first bad value; `choices` may then be partly changed, so parse into a copy.
bool ChoicesFromJson(const QJsonObject& object, TOutputChoices& choices, QString* error);

// The choices of an opened project in place of `current`, except the destination (where outputs
// go belongs to this computer, not to the project).
void TakeProjectChoices(TOutputChoices& current, TOutputChoices project);

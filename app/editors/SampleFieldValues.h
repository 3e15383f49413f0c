// What the preview and the editors fill a text's fields with, so that a user sees what an output
// will show: the selected video's name and frame rate (the frame shown fills "{frame}" and
// "{timecode}"), now for "{date}" and "{time}", and the first recipient of the recipients list
// when one is known, plain sample values otherwise. Also the fields the text editor's menu offers.
// Window-free; main thread (it reads the video list's record).
#pragma once

#include <memory>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/ListItem.h"
#include "layers/TextFields.h"

// The values for `video` (none selected: nullptr) at `now`, with `recipient` the first row of the
// recipients list by column (empty: no list is known).
std::shared_ptr<const TTextFieldValues> SampleFieldValues(const TList_item* video, const QDateTime& now,
                                                          const QMap<QString, QString>& recipient = {});

// The fields a text may hold, as the menu lists them: the built-in ones, then the other columns of
// a recipients list, each once.
QStringList InsertableFields(const QStringList& recipientColumns = {});

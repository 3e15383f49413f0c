// The output names of a run that makes one copy per recipient: a name pattern ("{file}_{id}")
// filled in per video and recipient, in the output folder or beside the video, with the format's
// ending. Checked whole before anything runs: a pattern naming a field nobody knows, a name a file
// cannot have, or two outputs of the run given one name refuse the run, naming the recipients'
// lines. Main thread (looks at the file system for names already taken).
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "output/OutputChoices.h"
#include "output/OutputNaming.h"
#include "pipeline/RecipientList.h"

// The video's name without its extension, then the recipient's id.
inline const QString kDefaultNamePattern = QStringLiteral("{file}_{id}");

// Whether `pattern` can name outputs: not empty, and every field it uses is "file" (the video's
// name without its extension), "date", "time" or one of `columns`. False with `error` set.
bool CheckNamePattern(const QString& pattern, const QStringList& columns, QString* error);

// `value` with what a file name cannot hold, or other systems' file names refuse, replaced by '_':
// '/', '\', ':', '*', '?', '"', '<', '>', '|' and control characters.
QString FileNameSafe(const QString& value);

// The output name of every video of `sources` for every recipient of `recipients`, video-major
// (the name of video v for row r is at v × rows + r): "<folder><pattern filled in><ending>", in
// the folder box's folder with "To New Folder" (its trailing separator written back into
// `choices`) or beside the video. With TExistingOutputs::PassOver a name already taken on disk
// becomes "<name>_(1)<ending>", "_(2)" …, never one another output of the run has. std::nullopt
// with `error` set when the pattern is refused, a name is empty, ".", ".." or longer than a file
// name may be, or two outputs would get the same name.
std::optional<QStringList> PersonalOutputNames(TOutputChoices& choices, const QStringList& sources,
                                               const TRecipientList& recipients, const QString& pattern,
                                               const QDateTime& runStarted, TExistingOutputs existing,
                                               QString* error);

// One output's own copy of the watermark: what the fields of its texts are filled in with — the
// video's name, when the run started, the recipient's columns, the video's frame rate and start
// timecode — and the step that makes a run's copy of the layers draw that output. The program's
// run and the renderer both personalise their copies here, so that an output shows the same
// whichever made it. Window-free.
#pragma once

#include <cstdint>
#include <memory>

#include <QDateTime>
#include <QSize>
#include <QString>

#include "core/ListItem.h"
#include "layers/Layer.h"
#include "layers/TextFields.h"
#include "pipeline/RecipientList.h"

// The fields of the output of `video` for `recipient` (nullptr: a run without a recipients list)
// in a run that started at `runStarted`: "file" (the video's file name, without its folder),
// "date" and "time" (in the user's locale), every column of the recipient's row ("recipient",
// "email", "id", ...; a column named like one of the others wins, as the user named it), the frame
// rate and the start timecode in frames. Any thread.
TTextFieldValues FieldValuesOf(const TList_item& video, const TRecipient* recipient,
                               const QDateTime& runStarted);

// The picture number of `timecode` ("HH:MM:SS:FF", or with ';' before FF for drop-frame) counted
// from midnight at `framesPerSecond`, as the per-picture fields count on from it; 0 when the text
// is no timecode or the rate is unknown. Any thread.
int64_t TimecodeFrames(const QString& timecode, double framesPerSecond);

// Makes `layers` — a run's own copy, never the program's — draw the output `values` describe: its
// texts' fields filled in, and its moving marks planned again for a video of `durationUs` with
// pictures of `frameSize`, seeded by the recipient's id when there is one. Called by the thread
// that draws the copy before the output's first picture (no picture of it is being drawn).
void PersonaliseWatermark(const TLayerList& layers, const std::shared_ptr<const TTextFieldValues>& values,
                          int64_t durationUs, QSize frameSize);

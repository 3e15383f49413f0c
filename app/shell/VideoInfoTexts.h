// The twelve texts of the "Video Info" window, read from a freshly opened file: the probe report,
// the first video and audio streams and the file's creation time. Plain values, any thread.
#pragma once

#include <QDateTime>
#include <QString>

#include "media/MediaTypes.h"

struct TVideoInfoTexts {
    QString FileName;     // Edit1
    QString Duration;     // Edit2
    QString BitRate;      // Edit3
    QString FileSize;     // edit5
    QString Created;      // edit6
    QString VideoCodec;   // edit7
    QString Resolution;   // edit8
    QString FrameRate;    // edit9
    QString AudioCodec;   // edit10
    QString AudioBitRate; // edit11
    QString SampleRate;   // edit12
    QString Channels;     // edit13
};

TVideoInfoTexts BuildVideoInfoTexts(const QString& report, const TVideoStreamInfo& video,
                                    const TAudioStreamInfo& audio, const QDateTime& created);

// A value after `key` as the window reads it: up to the next comma or line end, looking no further
// than 51 characters from the key's first character.
QString InfoReportValue(const QString& report, const QString& key);

// When the file at `path` was created, in local time; the last status change where the file
// system keeps no creation time.
QDateTime FileCreationTime(const QString& path);

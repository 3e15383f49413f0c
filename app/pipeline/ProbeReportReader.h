// Reading the decoder's probe report (lines ending in "\r"; see media/engine/ProbeReport.h for
// its lines) into the texts the video list and the information window show. Pure functions, any
// thread.
#pragma once

#include <cstdint>

#include <QString>

// The text after `key` up to (not including) the first of `terminators`, looking at no more than
// `scanLength` characters after the key; when no terminator lies within them, those characters.
// Empty when the report has no `key`.
QString TextAfterKey(const QString& report, const QString& key, const QString& terminators, int scanLength);

// The first word of a codec description: "h264 (High) (avc1 / 0x31637661)" → "h264".
QString FirstWord(const QString& text);

// The fields of a list record that come from the report.
QString ReportDurationText(const QString& report);                  // "HH:MM:SS" after "Duration: "
QString ReportFileSizeText(const QString& report);                  // after "File Size: ", upper-cased
QString ReportCodecWord(const QString& report, const QString& key); // key "Video: " or "Audio: "
// The kbit/s number of the report's total bit rate, or streamBitRate div 1000 when the stream's
// own bit rate (bit/s) is known and plausible (1000 < rate < 5 000 000).
QString ListVideoBitrateText(const QString& report, int64_t streamBitRate);
// The audio bit rate in kbit/s; "128" when unknown (negative).
QString ListAudioBitrateText(int64_t audioBitRate);

// True when the report's duration is exactly one picture at 25 per second ("00:00:00.040"): the
// file is a still picture, not a video.
bool ReportShowsSinglePicture(const QString& report);

// Whether a stream bit rate (bit/s) is trusted over the report's total.
bool IsPlausibleStreamBitRate(int64_t bitRate);

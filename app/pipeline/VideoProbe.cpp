#include "pipeline/VideoProbe.h"

#include <algorithm>

#include <QPainter>

#include "layers/Rounding.h"
#include "media/MediaEngine.h"
#include "pipeline/NumberText.h"
#include "pipeline/ProbeReportReader.h"
#include "pipeline/ShortenPath.h"

namespace {

constexpr int kShortNameLimit = 45;

bool IsReadableVideo(TFFDecoder& decoder, const QString& path) {
    return decoder.Open(path) && decoder.DecodeFrame() && !ReportShowsSinglePicture(decoder.ProbeReport()) &&
           !decoder.IsSinglePicture();
}

void ReadProperties(const TFFDecoder& decoder, TList_item& item) {
    const QString report = decoder.ProbeReport();
    const TVideoStreamInfo video = decoder.FirstVideoStream();
    const TAudioStreamInfo audio = decoder.FirstAudioStream();
    item.DurationText = ReportDurationText(report);
    item.FileSizeText = ReportFileSizeText(report);
    item.VideoCodec = ReportCodecWord(report, QStringLiteral("Video: "));
    item.AudioCodec = ReportCodecWord(report, QStringLiteral("Audio: "));
    item.VideoBitrateText = ListVideoBitrateText(report, video.BitRate);
    item.AudioBitrateText = ListAudioBitrateText(audio.BitRate);
    item.FrameRateText = FrameRateText(video.FrameRateNum, video.FrameRateDen);
    item.AudioChannels = audio.Channels;
    item.AspectRatio = static_cast<float>(video.AspectRatio);
    item.Width = video.Width;
    item.Height = video.Height;
    item.Duration = decoder.FileDuration();
    if (video.FrameRateNum > 0 && video.FrameRateDen > 0) {
        item.FramesPerSecond = static_cast<double>(video.FrameRateNum) / video.FrameRateDen;
    }
    item.StartTimecode = TextAfterKey(report, QStringLiteral("Timecode: "), QStringLiteral("\r"), 16);
}

// The frame at 10 % of the duration. A video whose picture cannot be had there gets a black
// thumbnail of the usual size, so its row still draws like every other. The thumbnail is 24-bit,
// so the picture is asked for at 24 bits: nothing would use an alpha byte, and the shared decoder
// stays at the depth the editors' frames have.
TFastBMP MakeThumbnail(TFFDecoder& decoder, int64_t duration) {
    TFastBMP picture;
    decoder.Seek(RoundHalfEven(std::max<int64_t>(duration, 0) * 0.1));
    const bool decoded = decoder.DecodeFrame();
    decoder.SetOutputDepth(24);
    if (decoded && decoder.CopyPicture(picture) && !picture.IsEmpty()) {
        return FitThumbnail(picture);
    }
    return TFastBMP(kThumbnailWidth, kThumbnailHeight);
}

} // namespace

std::unique_ptr<TList_item> ProbeVideo(TFFDecoder& decoder, const QString& path, TProbeThumbnail thumbnail) {
    if (!IsReadableVideo(decoder, path)) {
        decoder.Close();
        return nullptr;
    }
    auto item = std::make_unique<TList_item>();
    item->FileName = path;
    item->ShortName = ShortenPath(path, kShortNameLimit);
    ReadProperties(decoder, *item);
    if (thumbnail == TProbeThumbnail::Make) {
        item->Thumbnail = MakeThumbnail(decoder, item->Duration);
    } else {
        decoder.SetOutputDepth(24); // as a thumbnail would have left it
    }
    decoder.Close();
    return item;
}

TFastBMP FitThumbnail(const TFastBMP& picture) {
    TFastBMP thumbnail(kThumbnailWidth, kThumbnailHeight);
    const double scale = std::min(
        {1.0, double(kThumbnailWidth) / picture.Width(), double(kThumbnailHeight) / picture.Height()});
    const int width = std::max<int>(1, RoundHalfEven(picture.Width() * scale));
    const int height = std::max<int>(1, RoundHalfEven(picture.Height() * scale));
    TFastBMP source = picture.Converted(3);
    const QImage fitted =
        source.AsQImage().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage target = thumbnail.AsQImage();
    QPainter painter(&target);
    painter.drawImage((kThumbnailWidth - width) / 2, (kThumbnailHeight - height) / 2, fitted);
    return thumbnail;
}

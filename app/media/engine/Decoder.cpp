#include "media/engine/Decoder.h"

#include <QFileInfo>

#include "media/engine/ProbeReport.h"

Decoder::~Decoder() {
    Close();
}

bool Decoder::Open(const QString& fileName, const QString& formatName) {
    Close();
    if (!OpenFile(fileName, formatName)) {
        Close();
        return false;
    }
    fileName_ = fileName;
    formatName_ = formatName;
    return true;
}

bool Decoder::OpenFile(const QString& fileName, const QString& formatName) {
    std::string error;
    InputContextPtr input = OpenInputFile(fileName.toStdString(), formatName.toStdString(), &error);
    if (input == nullptr) {
        return false;
    }
    const int videoStream = FirstStreamOf(input.get(), AVMEDIA_TYPE_VIDEO);
    // A stream whose picture size stayed unknown had nothing readable (an empty or cut file).
    const AVCodecParameters* video = videoStream < 0 ? nullptr : input->streams[videoStream]->codecpar;
    if (video == nullptr || video->width <= 0 || video->height <= 0) {
        return false;
    }
    CodecContextPtr decoder = OpenDecoder(input->streams[videoStream], &error);
    if (decoder == nullptr) {
        return false;
    }
    videoDecoder_ = std::move(decoder);
    input_ = std::move(input);
    videoStream_ = videoStream;
    audioStream_ = FirstStreamOf(input_.get(), AVMEDIA_TYPE_AUDIO);
    orientation_ = StreamOrientation(input_->streams[videoStream_]);
    shown_ = std::make_unique<ShownPictures>(input_->streams[videoStream_]);
    keyFrames_ = std::make_unique<KeyFramePictures>(input_.get(), videoStream_);
    return true;
}

void Decoder::Close() {
    videoDecoder_.reset();
    input_.reset();
    av_frame_unref(picture_.get());
    shown_.reset();
    keyFrames_.reset();
    orientation_ = {};
    videoStream_ = audioStream_ = -1;
    frameTime_ = seekTarget_ = -1;
    endOfStream_ = draining_ = false;
    decodedOnce_ = mayReopen_ = afterKeyFrame_ = false;
    fileName_.clear();
    formatName_.clear();
}

bool Decoder::DecodeFrame() {
    return DecodeNextVideoFrame();
}

bool Decoder::DecodeNextVideoFrame() {
    if (input_ == nullptr) {
        return false;
    }
    if (afterKeyFrame_) {
        // The input was read elsewhere for the key frame: go on from the picture after it.
        Seek(frameTime_ + 1);
    }
    if (DecodeShownPicture()) {
        mayReopen_ = false;
        return true;
    }
    // Some demuxers accept a seek yet give nothing after it (a still picture read to its end):
    // a fresh open is at the start and skips to the target from there.
    const bool retry = mayReopen_ && Reopen();
    mayReopen_ = false;
    return retry && DecodeShownPicture();
}

bool Decoder::DecodeShownPicture() {
    while (DecodeVideoFrame()) {
        const int64_t timestamp = frame_->best_effort_timestamp;
        const int64_t time = timestamp == AV_NOPTS_VALUE
                                 ? frameTime_ + 1
                                 : StreamTimeToUs(timestamp, Stream(videoStream_), FileStartUs(input_.get()));
        // After a seek, pictures before the target are decoded but not shown.
        av_frame_unref(picture_.get());
        av_frame_move_ref(picture_.get(), frame_.get());
        frameTime_ = time;
        decodedOnce_ = true;
        if (seekTarget_ < 0 || time >= seekTarget_) {
            seekTarget_ = -1;
            return true;
        }
    }
    if (seekTarget_ >= 0 && picture_->buf[0] != nullptr) {
        // Sought past the last picture: show the last one.
        seekTarget_ = -1;
        return true;
    }
    return false;
}

bool Decoder::DecodeVideoFrame() {
    AVCodecContext* decoder = videoDecoder_.get();
    while (!endOfStream_) {
        const int received = avcodec_receive_frame(decoder, frame_.get());
        if (received >= 0) {
            return true;
        }
        if (received == AVERROR_EOF || draining_) {
            endOfStream_ = true;
            break;
        }
        if (av_read_frame(input_.get(), packet_.get()) < 0) {
            draining_ = true; // end of file (or an unreadable rest): take what the decoder holds
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (packet_->stream_index == videoStream_) {
            avcodec_send_packet(decoder, packet_.get()); // a damaged packet costs its picture only
        }
        av_packet_unref(packet_.get());
    }
    return false;
}

bool Decoder::Seek(int64_t timeUs) {
    if (input_ == nullptr) {
        return false;
    }
    afterKeyFrame_ = false;
    const int64_t target = std::max<int64_t>(0, timeUs);
    const bool moved =
        av_seek_frame(input_.get(), -1, target + FileStartUs(input_.get()), AVSEEK_FLAG_BACKWARD) >= 0;
    RestartDecoding(target);
    mayReopen_ = moved && decodedOnce_;
    // Formats without an index (FLV) and damaged files may refuse to seek once read to the end;
    // a fresh open is at the start and skips to the target from there.
    return moved || (decodedOnce_ && Reopen());
}

bool Decoder::ShowKeyFrameNear(int64_t timeUs) {
    if (input_ == nullptr) {
        return false;
    }
    const int64_t target = std::max<int64_t>(0, timeUs);
    int64_t time = -1;
    const AVFrame* picture = keyFrames_->Near(target, &time);
    if (picture == nullptr || av_frame_ref(frame_.get(), picture) < 0) {
        // The input may have been read to its end: a seek that gives nothing after it then opens
        // the file afresh, as after decoded pictures.
        decodedOnce_ = true;
        Seek(target);
        return false;
    }
    av_frame_unref(picture_.get());
    av_frame_move_ref(picture_.get(), frame_.get());
    frameTime_ = time;
    seekTarget_ = -1;
    endOfStream_ = draining_ = mayReopen_ = false;
    decodedOnce_ = afterKeyFrame_ = true;
    return true;
}

void Decoder::RestartDecoding(int64_t target) {
    avcodec_flush_buffers(videoDecoder_.get());
    endOfStream_ = draining_ = false;
    av_frame_unref(picture_.get());
    frameTime_ = -1;
    seekTarget_ = target;
}

bool Decoder::Reopen() {
    const int64_t target = seekTarget_;
    if (!OpenFile(fileName_, formatName_)) {
        return false;
    }
    RestartDecoding(target);
    return true;
}

bool Decoder::CopyPicture(TFastBMP& target) {
    if (picture_->buf[0] == nullptr) {
        return false;
    }
    FramePtr prepared;
    std::string error;
    const AVFrame* picture = shown_->Show(picture_.get(), prepared, &error);
    if (picture == nullptr) {
        return false;
    }
    target.SetSize(picture->width, picture->height, bytesPerPixel_);
    return converter_.ToBitmap(picture, target);
}

QString Decoder::ProbeReport() const {
    if (input_ == nullptr) {
        return {};
    }
    const std::string name = fileName_.toStdString();
    return QString::fromStdString(ProbeReportText(input_.get(), name, QFileInfo(fileName_).size()));
}

bool Decoder::IsSinglePicture() const {
    if (input_ == nullptr) {
        return false;
    }
    const std::string demuxer = input_->iformat->name;
    const bool pictureDemuxer = demuxer == "image2" || demuxer.ends_with("_pipe");
    return pictureDemuxer || Stream(videoStream_)->nb_frames == 1;
}

TVideoStreamInfo Decoder::FirstVideoStream() const {
    TVideoStreamInfo info;
    const AVStream* stream = input_ == nullptr ? nullptr : Stream(videoStream_);
    if (stream == nullptr) {
        return info;
    }
    const AVCodecParameters* codec = stream->codecpar;
    AVRational pixelAspect =
        av_guess_sample_aspect_ratio(input_.get(), const_cast<AVStream*>(stream), nullptr);
    if (pixelAspect.num <= 0 || pixelAspect.den <= 0) {
        pixelAspect = {1, 1}; // unknown: square pixels
    }
    const PictureShape shown = orientation_.Shown({codec->width, codec->height, pixelAspect});
    info.Width = shown.width;
    info.Height = shown.height;
    info.BitRate = codec->bit_rate > 0 ? codec->bit_rate : -1;
    const AVRational rate = av_guess_frame_rate(input_.get(), const_cast<AVStream*>(stream), nullptr);
    if (rate.num > 0 && rate.den > 0) {
        info.FrameRateNum = rate.num;
        info.FrameRateDen = rate.den;
    }
    if (shown.width > 0 && shown.height > 0) {
        info.AspectRatio = av_q2d(shown.pixelAspect) * shown.width / shown.height;
    }
    return info;
}

TAudioStreamInfo Decoder::FirstAudioStream() const {
    TAudioStreamInfo info;
    const AVStream* stream = input_ == nullptr ? nullptr : Stream(audioStream_);
    if (stream == nullptr) {
        return info;
    }
    info.Channels = stream->codecpar->ch_layout.nb_channels;
    info.BitRate = stream->codecpar->bit_rate > 0 ? stream->codecpar->bit_rate : -1;
    info.SampleRate = stream->codecpar->sample_rate;
    return info;
}

int64_t Decoder::FileDuration() const {
    return input_ == nullptr || input_->duration == AV_NOPTS_VALUE ? -1 : input_->duration;
}

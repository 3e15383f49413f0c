/*
 * Wraps an FFmpeg filter graph leading from a buffer source named "in" to a sink named "out".
 * Build must succeed before Push, Close or Pull is used. Frames go in with Push, Close marks the
 * end of the input, and Pull is called until it returns -1 (end) or -2 (error, with `error` set).
 */
#include "media/engine/FilterGraph.h"

bool FilterGraph::Build(bool video, const std::string& source, const std::string& chain, int frameSize,
                        std::string* error) {
    graph_.reset(avfilter_graph_alloc());
    graph_->nb_threads = 0;
    const AVFilter* bufferSource = avfilter_get_by_name(video ? "buffer" : "abuffer");
    const AVFilter* bufferSink = avfilter_get_by_name(video ? "buffersink" : "abuffersink");
    int result =
        avfilter_graph_create_filter(&source_, bufferSource, "in", source.c_str(), nullptr, graph_.get());
    if (result >= 0) {
        result = avfilter_graph_create_filter(&sink_, bufferSink, "out", nullptr, nullptr, graph_.get());
    }
    if (result < 0) {
        *error = "cannot set up the filters: " + ErrorText(result);
        return false;
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // The chain's unlabelled input attaches to the source's output ("in") and its output to the
    // sink ("out"). An empty chain becomes a null or anull pass-through.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    const std::string description = chain.empty() ? (video ? "null" : "anull") : chain;
    result = avfilter_graph_parse_ptr(graph_.get(), description.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0) {
        result = avfilter_graph_config(graph_.get(), nullptr);
    }
    if (result < 0) {
        *error = "invalid filters \"" + description + "\": " + ErrorText(result);
        return false;
    }
    // For audio, the sink then returns frames of exactly `frameSize` samples; only the last one
    // may be shorter.
    if (!video && frameSize > 0) {
        av_buffersink_set_frame_size(sink_, frameSize);
    }
    return true;
}

bool FilterGraph::Push(AVFrame* frame, std::string* error) {
    // With KEEP_REF the caller still owns `frame`, and the graph takes its own reference.
    const int result = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    // EOF means the source was already closed. It returns false with `error` left untouched,
    // unlike a real failure.
    if (result == AVERROR_EOF) {
        return false;
    }
    if (result < 0) {
        *error = "filtering failed: " + ErrorText(result);
        return false;
    }
    return true;
}

void FilterGraph::Close(int64_t endPts) {
    // PUSH makes the graph process what it holds at once, so the final frames can be pulled.
    av_buffersrc_close(source_, endPts, AV_BUFFERSRC_FLAG_PUSH);
}

int FilterGraph::Pull(AVFrame* frame, std::string* error) {
    const int result = av_buffersink_get_frame(sink_, frame);
    if (result >= 0) {
        return 1;
    }
    if (result == AVERROR(EAGAIN)) {
        return 0;
    }
    if (result == AVERROR_EOF) {
        return -1;
    }
    *error = "filtering failed: " + ErrorText(result);
    return -2;
}

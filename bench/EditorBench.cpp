// The editors' two costs that must not grow: a seek drag on a 1080p clip and the timeline's paint.
//
// A seek drag's mouse move (the text editor's own handler: show the picture of the key frame
// nearest the playhead, draw the layers, show) is measured against one decode in the same run:
// BM_DecodeNextPicture, the next picture of the clip decoded and copied to B,G,R,A as playback
// does, is the reference; the drag's figure is BM_EditorSeekDragMove / BM_DecodeNextPicture. Where
// a drag stops the exact picture follows: BM_EditorSeekDragStop (a move and the release) against
// BM_SeekAndDecodeAlone, the decoder seeking to the same places and decoding there; a key frame
// shown lately costs no decoding, BM_KeyFrameNotKept is one that was not kept. The timeline's
// paint for a two-hour video in the seconds scale is measured against a one-minute one.
//   editor_bench [CLIP]   (without CLIP, a 10-second 1080p H.264 clip is made with ffmpeg)
// Runs offscreen; not part of the test run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EffectPreviewPlayback.h"
#include "editors/TextEditor.h"
#include "editors/TimelineMath.h"
#include "editors/TimelinePainter.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kClipDuration = 10 * kSecond;
constexpr int kDragStep = 7; // columns per mouse move: a brisk drag in the seconds scale

QString clipFile;

bool MakeClip(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=10",
                  "-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// The columns the seeks pass over, from the start of the axis to its end and round again.
int NextColumn(int column, int width) {
    column += kDragStep;
    return column >= width - EditorTimeline::kMargin ? EditorTimeline::kMargin + 1 : column;
}

void BM_DecodeNextPicture(benchmark::State& state) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    decoder->SetOutputDepth(32);
    TFastBMP picture;
    if (!decoder->Open(clipFile)) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    for (auto _ : state) {
        EffectPlayback::DecodeNextLooping(*decoder, {});
        decoder->CopyPicture(picture);
    }
}

void BM_SeekAndDecodeAlone(benchmark::State& state) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    decoder->SetOutputDepth(32);
    TFastBMP picture;
    if (!decoder->Open(clipFile)) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    const int width = EditorTimeline::Width(kClipDuration, true);
    int column = EditorTimeline::kMargin + 1;
    for (auto _ : state) {
        EffectPlayback::SeekAndDecode(*decoder,
                                      EditorTimeline::SeekTimeOfColumn(column, kClipDuration, width));
        decoder->CopyPicture(picture);
        column = NextColumn(column, width);
    }
}

// What a drag's move costs the decoder at most: the picture of a key frame it has not kept (the
// file is opened afresh, untimed, before each), copied to B,G,R,A.
void BM_KeyFrameNotKept(benchmark::State& state) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    decoder->SetOutputDepth(32);
    TFastBMP picture;
    int64_t target = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool opened = decoder->Open(clipFile);
        target = (target + 1100000) % kClipDuration;
        state.ResumeTiming();
        if (!opened || !decoder->ShowKeyFrameNear(target) || !decoder->CopyPicture(picture)) {
            state.SkipWithError("no key frame's picture");
            return;
        }
    }
}

// Drags the playhead of a text editor on the clip with one text layer, state.range(0) columns per
// mouse move, from the start of the axis to its end and round again. With `release` the mouse lets
// go after each move (the exact picture is shown) and takes the playhead again untimed.
void DragPlayhead(benchmark::State& state, bool release) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    TLayerList layers;
    TEditorState editorState;
    editorState.SecondsScale = true;
    TFastBMP frame;
    TList_item video;
    video.FileName = clipFile;
    video.Duration = kClipDuration;
    TADD_TEXT_Form editor(TEditorSources{layers, editorState, frame, *decoder, [&video] { return &video; },
                                         [] { return false; }},
                          QString());
    editor.show();
    if (!QTest::qWaitFor([&] { return !editor.Display->Picture().isNull(); }, 20000)) {
        state.SkipWithError("the editor did not open the clip");
        return;
    }
    editor.ADD_TEXT_BUTTON->Click(); // one text layer drawn on every picture
    const int width = EditorTimeline::Width(kClipDuration, true);
    const int step = static_cast<int>(state.range(0));
    const auto grab = [&editor, &editorState] {
        const QPoint grip(editorState.PlayheadX, 5);
        editor.TimeLineMouseMove(grip);
        editor.TimeLineMouseDown(grip, false);
    };
    grab();
    for (auto _ : state) {
        if (editorState.PlayheadX + step >= width - EditorTimeline::kMargin) {
            state.PauseTiming();
            editor.TimeLineMouseUp();
            editor.Stop_ButtonClick();
            grab();
            state.ResumeTiming();
        }
        editor.TimeLineMouseMove({editorState.PlayheadX + step, 5});
        if (release) {
            editor.TimeLineMouseUp();
            state.PauseTiming();
            grab(); // a press seeks exactly too: not part of the figure
            state.ResumeTiming();
        }
    }
    editor.TimeLineMouseUp();
    editor.close();
}

void BM_EditorSeekDragMove(benchmark::State& state) {
    DragPlayhead(state, false);
}

void BM_EditorSeekDragStop(benchmark::State& state) {
    DragPlayhead(state, true);
}

void PaintTimelines(benchmark::State& state, int64_t duration) {
    TTimelineScene scene;
    scene.Width = EditorTimeline::Width(duration, true);
    scene.ScrollPos = scene.Width / 2;
    scene.PlayheadX = scene.ScrollPos + 100;
    scene.Markers = {{scene.ScrollPos + 50, false}, {scene.PlayheadX, true}, {scene.Width - 15, false}};
    QImage view(896, 80, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-scene.ScrollPos, 0);
        painter.setClipRect(scene.ScrollPos, 0, view.width(), view.height());
        PaintTimeline(painter, scene, TimelineRuler(scene.ScrollPos, scene.Height)); // drawn anew each time
    }
}

void BM_TimelinePaintOneMinute(benchmark::State& state) {
    PaintTimelines(state, 60 * kSecond);
}

void BM_TimelinePaintTwoHours(benchmark::State& state) {
    PaintTimelines(state, 7200 * kSecond);
}

} // namespace

// The codecs decode on threads of their own: CPU time counts every thread of the process.
BENCHMARK(BM_DecodeNextPicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SeekAndDecodeAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_KeyFrameNotKept)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// 7 columns (0.14 s) per move is a brisk drag; 50 (1 s, a key frame interval) needs a new key
// frame's picture on every move.
BENCHMARK(BM_EditorSeekDragMove)
    ->Arg(kDragStep)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_EditorSeekDragStop)->Arg(kDragStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_TimelinePaintOneMinute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimelinePaintTwoHours)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    clipFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("drag1080.mp4"));
    if (argc <= 1 && !MakeClip(clipFile)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Command-line front end of the media engine for the benchmark script (bench/media_bench.py):
//   media_convert INPUT OUTPUT "OPTIONS" [none|box|box-unreported]
//     converts one file; "box" draws a half-transparent white 300×100 box on every frame and
//     reports its area, "box-unreported" leaves the engine to find the changed area itself;
//   media_convert --probe FILE…
//     opens, decodes one picture of and describes each file, as the video list does.
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QEventLoop>

#include "media/engine/Engine.h"

namespace {

void DrawBox(THookInfo& info, bool report) {
    // The box is clipped to the frame: on a 200×120 frame it covers x 50–199, y 50–119, and on a
    // frame narrower than 51 it is empty and the loops do nothing.
    const QRect box =
        QRect(50, 50, 300, 100).intersected(QRect(0, 0, info.HookFrame.Width(), info.HookFrame.Height()));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // The pointer starts at the box's left pixel and steps by BytesPerPixel, so only the first
        // three bytes of each pixel change.
        uint8_t* pixel = info.HookFrame.Pixel(box.left(), y);
        for (int x = box.left(); x <= box.right(); ++x, pixel += info.HookFrame.BytesPerPixel()) {
            // Averaging with 255 halves the distance to white: 0 becomes 127, 200 becomes 227.
            pixel[0] = static_cast<uint8_t>((pixel[0] + 255) / 2);
            pixel[1] = static_cast<uint8_t>((pixel[1] + 255) / 2);
            pixel[2] = static_cast<uint8_t>((pixel[2] + 255) / 2);
        }
    }
    // The flag tells the engine whether TouchedRects describes the changed area; when it is false,
    // TouchedRects is left as it was.
    info.TouchedReported = report;
    if (report) {
        info.TouchedRects = {box};
    }
}

int Probe(int count, char** files) {
    auto decoder = MediaEngineInstance()->NewDecoder();
    int recognised = 0;
    for (int i = 0; i < count; ++i) {
        // A file counts only when it opens, yields a decoded picture and gives a non-empty report;
        // Close runs either way, so one decoder serves every file.
        if (decoder->Open(QString::fromLocal8Bit(files[i])) && decoder->DecodeFrame() &&
            !decoder->ProbeReport().isEmpty()) {
            ++recognised;
        }
        decoder->Close();
    }
    std::printf("%d of %d files recognised\n", recognised, count);
    // Zero files print "0 of 0" and return 0.
    return recognised == count ? 0 : 1;
}

int Convert(const QString& input, const QString& output, const QString& options, const QString& hook) {
    auto encoder = MediaEngineInstance()->NewEncoder();
    if (hook != QLatin1String("none")) {
        // Any hook name other than "none" or "box" installs the box without a report, just as
        // "box-unreported" does.
        const bool report = hook == QLatin1String("box");
        encoder->SetOnVideoInputHook([report](THookInfo& info) { DrawBox(info, report); });
    }
    const int task = encoder->AddTask(input, {input, {}});
    // A negative task number or SetOutput result is a failure, explained by LastErrorText.
    if (task < 0 ||
        encoder->SetOutput(task, output, {output, options, hook != QLatin1String("none"), 32}) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(encoder->LastErrorText()));
        return 2;
    }
    // The result starts at 1, so it stays a failure unless a task end reports completion.
    int result = 1;
    QEventLoop loop;
    encoder->SetOnTerminate([&](const TTerminateInfo& info) {
        // A callback with EndedTask below zero is the one that quits the loop; those with a task
        // number only record that task's outcome.
        if (info.EndedTask >= 0) {
            result = info.TaskCompleted ? 0 : 1;
            if (info.TaskFailed) {
                std::fprintf(stderr, "%s\n", qPrintable(info.FailureMessage));
            }
        } else {
            loop.quit();
        }
    });
    encoder->StartTask(1);
    // exec blocks until the terminate handler calls quit.
    loop.exec();
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // --probe is checked before the argument count, so a probe runs with any number of files, none
    // included.
    if (argc >= 2 && std::strcmp(argv[1], "--probe") == 0) {
        return Probe(argc - 2, argv + 2);
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: media_convert INPUT OUTPUT \"OPTIONS\" [none|box|box-unreported]\n"
                             "       media_convert --probe FILE...\n");
        return 2;
    }
    // Without a fourth argument, no hook is installed.
    return Convert(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                   QString::fromLocal8Bit(argv[3]),
                   argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("none"));
}

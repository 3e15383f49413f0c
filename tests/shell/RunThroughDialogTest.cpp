// The whole conversion path as a user takes it, on the offscreen platform: "Start Watermarking",
// the question without changes, the real "Output Process" dialog and its run button, the real
// engine converting two clips (one without sound), the dialog closing itself at the end and the
// after-done action.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "media/MediaEngine.h"
#include "output/OutputDialog.h"
#include "platform/PowerControl.h"
#include "shell/ConversionRun.h"
#include "shell/MainWindow.h"
#include "widgets/ZemButton.h"

namespace {

TEST(RunThroughDialog, StartWatermarkingConvertsEveryClipAndTheDialogClosesItself) {
    TPromptRecorder prompts; // "Ok" to converting without changes, Yes to everything else
    QTemporaryDir program;
    QTemporaryDir sources;
    QTemporaryDir outputs;
    auto power = std::make_unique<TPowerRecorder>();
    TPowerRecorder& powerRequests = *power;
    TForm1 window(LoadedEngine(), program.path() + "/", std::move(power));
    TOutPut_form dialog([&window] { return static_cast<int>(window.State().VideoList.size()); },
                        program.path() + "/");
    dialog.SetRunCommands(&window.Run());
    TShellWindows windows;
    windows.Output = &dialog;
    window.SetWindows(windows);

    const QString withSound = sources.filePath("with sound.mp4");
    const QString silent = sources.filePath("silent.avi");
    ASSERT_TRUE(QFile::copy(GeneratedClip("video_audio.mp4"), withSound));
    ASSERT_TRUE(QFile::copy(GeneratedClip("silent.avi"), silent));
    window.AddFiles({withSound, silent});
    ASSERT_EQ(window.State().VideoList.size(), 2u);

    bool started = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.Edit1->setText(outputs.path());
        dialog.Choices().OutputFolder = outputs.path();
        QTest::mouseClick(dialog.run_button, Qt::LeftButton, {}, QPoint(3, 3));
        started = window.Run().IsWorking();
    });
    window.show();
    QTest::mouseClick(window.RUN_Button, Qt::LeftButton, {}, QPoint(3, 3)); // returns when the dialog closed

    EXPECT_TRUE(started);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(window.Run().IsWorking());
    const QStringList written = QDir(outputs.path()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 2) << written.join(", ").toStdString();
    for (const QString& name : written) {
        EXPECT_GT(QFileInfo(QDir(outputs.path()).filePath(name)).size(), 1000) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(window.State().LastOutputFile).absolutePath() ==
                QDir(outputs.path()).absolutePath());
    EXPECT_TRUE(powerRequests.Requests.empty());
    // Nothing failed: no failure message among what was said.
    for (const QString& message : prompts.Messages) {
        EXPECT_FALSE(message.contains("can not be convert")) << message.toStdString();
    }
}

} // namespace

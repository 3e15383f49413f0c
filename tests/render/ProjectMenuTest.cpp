// The main window's project menu items on the offscreen platform: a saved project reopens in place
// of the current watermark with the output choices, and a bad file changes nothing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "editors/TextEditorLogic.h"
#include "output/RunView.h"
#include "shell/MainWindow.h"

namespace {

class TChoicesDialog : public QDialog, public TRunView {
public:
    explicit TChoicesDialog(const QString& folder) : choices_(DesignTimeChoices(folder)) {}
    TOutputChoices& Choices() override { return choices_; }
    void ShowRunning() override {}
    void ShowClip(const QString&) override {}
    void ShowProgress(int, int) override {}
    void Finish() override {}
    bool RunAborted() const override { return false; }
    void SetRunAborted() override {}

private:
    TOutputChoices choices_;
};

// A text layer as the text editor makes it.
TLayerPtr Text(const QString& line) {
    QRandomGenerator random(7);
    return TLayerPtr(NewTextLayer(QStringList{line}, TTextStyleValues{}, random).release());
}

TEST(ProjectMenuTest, ReopenedProjectReplacesTheWatermarkAndABadFileChangesNothing) {
    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window(LoadedEngine(), folder.path() + "/", std::make_unique<TPowerRecorder>());
    TChoicesDialog output(folder.filePath("out"));
    TShellWindows windows;
    windows.Output = &output;
    window.SetWindows(windows);
    QString answer;
    window.ChooseProjectFile = [&answer](bool) { return answer; };
    TShellState& state = window.State();

    InsertNewLayer(state.LayerList, Text("saved"));
    state.EffectSettings.Blur = 2;
    ChangeFormat(output.Choices(), ofMov);
    answer = folder.filePath("brand.lumetra");
    window.SaveProjectItem->trigger();
    ASSERT_TRUE(QFile::exists(answer)) << prompts.Messages.join('\n').toStdString();

    // Something else on screen, then the project again.
    state.LayerList.clear();
    InsertNewLayer(state.LayerList, Text("other"));
    InsertNewLayer(state.LayerList, Text("another"));
    state.EffectSettings = {};
    ChangeFormat(output.Choices(), ofAvi);
    output.Choices().OutputFolder = folder.filePath("elsewhere");
    window.OpenProjectItem->trigger();
    ASSERT_TRUE(prompts.Messages.isEmpty()) << prompts.Messages.join('\n').toStdString();
    ASSERT_EQ(state.LayerList.size(), 1u);
    EXPECT_EQ(static_cast<TTextLayer&>(*state.LayerList[0]).Lines, QStringList{"saved"});
    EXPECT_EQ(state.EffectSettings.Blur, 2);
    EXPECT_EQ(output.Choices().Format.Index, static_cast<int>(ofMov));
    EXPECT_EQ(output.Choices().OutputFolder, folder.filePath("elsewhere")); // the destination stays

    // A file that breaks off half way: a message, and the watermark as it was.
    QFile cut(folder.filePath("cut.lumetra"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("{\"format\": \"lumetra-watermark-project\", \"version\": 1, \"layers\": [{\"kind\": \"text\"");
    cut.close();
    answer = cut.fileName();
    window.OpenProjectItem->trigger();
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].startsWith("Can not open the watermark project: not a project file"));
    ASSERT_EQ(state.LayerList.size(), 1u);
    EXPECT_EQ(static_cast<TTextLayer&>(*state.LayerList[0]).Lines, QStringList{"saved"});
    EXPECT_EQ(state.EffectSettings.Blur, 2);
}

} // namespace

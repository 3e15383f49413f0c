// Unsaved work in the main window: the title names the project with a "*" while the layers have
// unsaved changes, Edit → Undo/Redo name the step, and closing with unsaved changes asks first:
// Cancel keeps everything, Save writes the project before the window closes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "editors/TextEditorLogic.h"
#include "layers/TextLayer.h"
#include "pipeline/WatermarkProject.h"
#include "shell/MainWindow.h"

namespace {

TEST(UnsavedWork, TheTitleMarksChangesAndClosingAsksToSaveThem) {
    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window(LoadedEngine(), folder.path() + "/", std::make_unique<TPowerRecorder>());
    const QString project = folder.filePath("brand.lumetra");
    window.ChooseProjectFile = [&project](bool) { return project; };
    TShellState& state = window.State();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Norvane Lumetra"));
    EXPECT_FALSE(window.UndoItem->isEnabled());

    TLayerList saved;
    QRandomGenerator random(7);
    auto text = NewTextLayer(QStringList{QStringLiteral("brand")}, TTextStyleValues{}, random);
    text->X = 10;
    InsertNewLayer(saved, TLayerPtr(text.release()));
    QString error;
    ASSERT_TRUE(SaveProject(project, saved, TEffectSettings{}, DesignTimeChoices(), &error))
        << error.toStdString();

    // Opening says so in the title; it is a step like any other.
    window.OpenProjectItem->trigger();
    ASSERT_EQ(state.LayerList.size(), 1u) << prompts.Messages.join('\n').toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brand.lumetra - Norvane Lumetra"));
    EXPECT_EQ(window.UndoItem->text(), QStringLiteral("Undo Open project"));

    // An editor moves the layer.
    static_cast<TTextLayer&>(*state.LayerList[0]).X = 60;
    state.History.Record(QStringLiteral("Move layer"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brand.lumetra* - Norvane Lumetra"));
    EXPECT_EQ(window.UndoItem->text(), QStringLiteral("Undo Move layer"));

    // Undo and redo from the Edit menu: back to what the file holds, and forward again.
    window.UndoItem->trigger();
    EXPECT_EQ(static_cast<TTextLayer&>(*state.LayerList[0]).X, 10);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brand.lumetra - Norvane Lumetra"));
    EXPECT_EQ(window.RedoItem->text(), QStringLiteral("Redo Move layer"));
    window.RedoItem->trigger();
    EXPECT_EQ(static_cast<TTextLayer&>(*state.LayerList[0]).X, 60);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brand.lumetra* - Norvane Lumetra"));

    // Cancel keeps the window and the change.
    prompts.SaveAnswer = TSaveAnswer::Cancel;
    window.CloseItem->trigger();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_EQ(prompts.Messages[0], QStringLiteral("Save changes to \"brand.lumetra\" before closing?"));
    EXPECT_FALSE(state.Closing);
    EXPECT_EQ(static_cast<TTextLayer&>(*state.LayerList[0]).X, 60);

    // Save writes the project to its file, then the window closes.
    prompts.SaveAnswer = TSaveAnswer::Save;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    const TProjectLoad reread = LoadProject(project, TInvisibleLayers::Keep);
    ASSERT_TRUE(reread.Project) << reread.Error.toStdString();
    EXPECT_EQ(static_cast<TTextLayer&>(*reread.Project->Layers[0]).X, 60);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brand.lumetra - Norvane Lumetra"));
}

TEST(UnsavedWork, NothingChangedClosesWithoutAQuestion) {
    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window(LoadedEngine(), folder.path() + "/", std::make_unique<TPowerRecorder>());
    window.show();
    prompts.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

} // namespace

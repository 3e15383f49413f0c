// The main window's side of the edit history and of unsaved work: Edit → Undo/Redo with the
// step's name, the title with the project's name and "*", and the "save changes?" question before
// the window closes.
#include <QFileInfo>
#include <QMenu>

#include "media/MediaEngine.h"
#include "platform/UserPrompts.h"
#include "shell/MainWindow.h"
#include "shell/WindowTitle.h"

// Builds Edit's Undo and Redo actions and keeps their names and enabled state in step with the
// history stack; the window title follows the stack's clean state. Undo and Redo do nothing while
// adding_ or state_.Closing is set. Otherwise they stop the preview and wait for it before the
// history replaces layers. TakeProjectFile marks the history saved, takes the path, then redraws
// the title. MayLoseUnsavedWork returns true only when closing may go on.
void TForm1::CreateHistoryItems(QMenu* menu) {
    QUndoStack& steps = state_.History.Stack();
    UndoItem = menu->addAction(QStringLiteral("Undo"), this, &TForm1::UndoClick);
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoItem = menu->addAction(QStringLiteral("Redo"), this, &TForm1::RedoClick);
    RedoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    const auto showSteps = [this] {
        const QUndoStack& steps = state_.History.Stack();
        UndoItem->setEnabled(steps.canUndo());
        // With an undoable step named "Move layer", the item reads "Undo Move layer"; with none,
        // plain "Undo".
        UndoItem->setText(steps.canUndo() ? QStringLiteral("Undo ") + steps.undoText()
                                          : QStringLiteral("Undo"));
        RedoItem->setEnabled(steps.canRedo());
        RedoItem->setText(steps.canRedo() ? QStringLiteral("Redo ") + steps.redoText()
                                          : QStringLiteral("Redo"));
    };
    connect(&steps, &QUndoStack::indexChanged, this, showSteps);
    connect(&steps, &QUndoStack::cleanChanged, this, &TForm1::ShowTitle);
    // Runs once now, because indexChanged only fires on later changes to the stack.
    showSteps();
}

void TForm1::RecordStep(const QString& name) {
    state_.History.Record(name);
}

void TForm1::UndoClick() {
    if (adding_ || state_.Closing) {
        return;
    }
    // The preview's thread draws the layers being replaced.
    FFPlayer->Stop(true);
    state_.History.Undo();
}

void TForm1::RedoClick() {
    if (adding_ || state_.Closing) {
        return;
    }
    FFPlayer->Stop(true);
    state_.History.Redo();
}

void TForm1::ShowTitle() {
    setWindowTitle(MainWindowTitle(projectFile_, state_.History.Unsaved()));
}

void TForm1::TakeProjectFile(const QString& path) {
    // Both the saved mark and the new path must be set before ShowTitle reads them, or the title
    // keeps a stale "*" or name.
    state_.History.MarkSaved();
    projectFile_ = path;
    ShowTitle();
}

bool TForm1::MayLoseUnsavedWork() {
    if (!state_.History.Unsaved()) {
        return true;
    }
    const QString name = projectFile_.isEmpty()
                             ? QStringLiteral("the watermark")
                             : QStringLiteral("\"%1\"").arg(QFileInfo(projectFile_).fileName());
    switch (Prompts().AskSaveChanges(this, QStringLiteral("Save changes to %1 before closing?").arg(name),
                                     QLatin1String(kProgramTitle))) {
    case TSaveAnswer::Save:
        // Cancelling the file dialog gives an empty path, so SaveProjectAs returns false. A failed
        // save also returns false, and the window stays open.
        return SaveProjectAs(projectFile_.isEmpty() ? ChosenProjectFile(true) : projectFile_);
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        // Cancel falls through to return false, so the window stays open with its work.
        break;
    }
    return false;
}

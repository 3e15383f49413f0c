// The main window's watermark projects: "Save Watermark Project..." writes the layers, the effects
// and the output dialog's choices to a file (the project's own once it has one; "Save Watermark
// Project As..." asks every time); "Open Watermark Project..." puts those of a file in their
// place, but only once the whole file has been read without fault.
#include <QFileDialog>
#include <QFileInfo>

#include "media/MediaEngine.h"
#include "output/RunView.h"
#include "pipeline/ProjectChoices.h"
#include "pipeline/WatermarkProject.h"
#include "platform/UserPrompts.h"
#include "shell/MainWindow.h"

namespace {

const QString kTips = QStringLiteral("Tips");

QString AskForProjectFile(QWidget* parent, bool save) {
    const QString filter = QStringLiteral("Lumetra watermark project (*%1)").arg(kProjectExtension);
    if (!save) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open Watermark Project"), QString(),
                                            filter);
    }
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save Watermark Project"), QString(), filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1String(kProjectExtension);
    }
    return path;
}

// The output dialog's choices, or nullptr when there is no output dialog.
TOutputChoices* OutputChoicesOf(QDialog* output) {
    auto* view = dynamic_cast<TRunView*>(output);
    return view != nullptr ? &view->Choices() : nullptr;
}

} // namespace

QString TForm1::ChosenProjectFile(bool save) {
    return ChooseProjectFile ? ChooseProjectFile(save) : AskForProjectFile(this, save);
}

// Once the project has a file (opened or saved), saving writes that file again without asking.
void TForm1::SaveProjectClick() {
    SaveProjectAs(projectFile_.isEmpty() ? ChosenProjectFile(true) : projectFile_);
}

void TForm1::SaveProjectAsClick() {
    SaveProjectAs(ChosenProjectFile(true));
}

bool TForm1::SaveProjectAs(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const TOutputChoices* choices = OutputChoicesOf(windows_.Output);
    QString error;
    if (!SaveProject(path, state_.LayerList, state_.EffectSettings, choices ? *choices : DesignTimeChoices(),
                     &error)) {
        Prompts().ShowMessage(this, QStringLiteral("Can not save the watermark project: ") + error, kTips,
                              TPromptIcon::Warning);
        return false;
    }
    TakeProjectFile(path);
    return true;
}

void TForm1::OpenProjectClick() {
    const QString path = ChosenProjectFile(false);
    if (path.isEmpty()) {
        return;
    }
    // A layer the user hid by opacity stays theirs to fix in the editors, unlike in a render.
    TProjectLoad load = LoadProject(path, TInvisibleLayers::Keep);
    if (!load.Project) {
        Prompts().ShowMessage(this, QStringLiteral("Can not open the watermark project: ") + load.Error,
                              kTips, TPromptIcon::Warning);
        return;
    }
    // The preview's thread draws the layers being replaced.
    FFPlayer->Stop(true);
    state_.LayerList = std::move(load.Project->Layers);
    state_.EffectSettings = load.Project->Effects;
    state_.Editor.SelectedLayer = state_.LayerList.empty() ? -1 : 0;
    if (TOutputChoices* choices = OutputChoicesOf(windows_.Output)) {
        TakeProjectChoices(*choices, load.Project->Choices);
    }
    // Opening can be undone like any edit; the title names the file from now on.
    RecordStep(QStringLiteral("Open project"));
    TakeProjectFile(path);
    if (!load.MissingPictures.isEmpty()) {
        Prompts().ShowMessage(this,
                              QStringLiteral("These picture files of the project can not be found; their "
                                             "watermarks are kept without a picture:\n") +
                                  load.MissingPictures.join(QLatin1Char('\n')),
                              kTips, TPromptIcon::Warning);
    }
}

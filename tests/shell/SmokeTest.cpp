// Smoke test of the whole program on a real X display (run under xvfb-run): the start-up sequence
// with its splash, two clips added the way a drop adds them and a check that both thumbnails are
// on the screen, then a 240p web clip played in the preview panel until its pictures are on the
// screen too, and the text, image and shape editors opened on that clip, each adding a layer (the
// shape editor a rectangle drawn with the mouse); both screenshots are saved in the build tree.
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "editors/EditorDisplay.h"
#include "editors/ImageEditor.h"
#include "editors/ShapeEditor.h"
#include "editors/TextEditor.h"
#include "shell/DisplayPanel.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "widgets/ZemButton.h"

namespace {

// Pixels of the screenshot close to one of the clips' solid colours.
int CountColour(const QImage& shot, bool red) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int strong = red ? c.red() : c.blue();
            const int others = red ? qMax(c.green(), c.blue()) : qMax(c.green(), c.red());
            count += strong > 150 && others < 60 ? 1 : 0;
        }
    }
    return count;
}

bool ShowsBothClips(const QImage& shot) {
    constexpr int kMostOfAThumbnail = 64 * 48 * 8 / 10;
    return CountColour(shot, true) >= kMostOfAThumbnail && CountColour(shot, false) >= kMostOfAThumbnail;
}

// True when most of `area` of the screenshot is not black: the preview shows a picture there.
bool ShowsAPicture(const QImage& shot, const QRect& area) {
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            lit += qGray(shot.pixel(x, y)) > 40 ? 1 : 0;
        }
    }
    return lit * 16 > area.width() * area.height() / 2;
}

// Repeats a screenshot until `wanted` holds or ten seconds have passed; returns the last one.
template <typename Wanted> QImage ScreenWhen(const QWidget& window, Wanted wanted, bool* seen) {
    QImage shot;
    const QDeadlineTimer deadline(10000);
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        shot = window.screen()->grabWindow(0).toImage();
        *seen = wanted(shot);
    } while (!*seen && !deadline.hasExpired());
    return shot;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // A message would block the run; the only one expected is the question whether to save the
    // layers made below when the window closes (answered "Discard").
    TPromptRecorder prompts;
    QTemporaryDir programFolder;
    QFile::link(QStringLiteral(LUMETRA_TEST_DATA_DIR), programFolder.filePath("Data"));

    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy"); // the test machine may have no sound device
    }
    bool listed = false;
    bool seen = false;
    bool played = false;
    bool edited = false;
    bool imageEdited = false;
    bool drawn = false;
    TStartUpSettings settings;
    settings.InstanceName = QStringLiteral("Lumetra_Smoke");
    settings.InstanceFolder = programFolder.path();
    settings.ProgramFolder = programFolder.path();
    settings.Running = [&](TForm1& window) {
        window.AddFiles({GeneratedClip("red.avi"), GeneratedClip("blue.avi")});
        listed = window.State().VideoList.size() == 2;
        ScreenWhen(window, ShowsBothClips, &seen);

        window.AddFiles({GeneratedClip("web240.mp4")}); // selected as the last one added
        emit window.Play_Button->Click();
        const QRect panel(window.Display_Panel->mapToGlobal(QPoint(0, 0)), window.Display_Panel->size());
        const QImage shot = ScreenWhen(
            window, [&panel](const QImage& s) { return ShowsAPicture(s, panel); }, &played);
        shot.save(QStringLiteral(LUMETRA_SMOKE_SCREENSHOT));

        // "Add Text" holds the main window until the editor closes: act from inside it.
        QTimer::singleShot(0, &window, [&] {
            auto* editor = qobject_cast<TADD_TEXT_Form*>(QApplication::activeModalWidget());
            if (editor == nullptr) {
                return;
            }
            bool shown = false;
            const auto display = [editor] {
                return QRect(editor->Display->mapToGlobal(QPoint(0, 0)), editor->Display->size());
            };
            ScreenWhen(
                *editor, [&](const QImage& s) { return ShowsAPicture(s, display()); }, &shown);
            editor->ADD_TEXT_BUTTON->Click();
            const QImage editorShot = ScreenWhen(
                *editor, [&](const QImage& s) { return ShowsAPicture(s, display()); }, &edited);
            edited = edited && shown && window.State().LayerList.size() == 1;
            editorShot.save(QStringLiteral(LUMETRA_EDITOR_SMOKE_SCREENSHOT));
            editor->accept();
        });
        window.AddTextItem->trigger();

        // "Add Image" opens the image editor the same way; its "Add" makes a picture layer.
        QTimer::singleShot(0, &window, [&] {
            auto* editor = qobject_cast<TADD_IMAGE_FORM*>(QApplication::activeModalWidget());
            if (editor == nullptr) {
                return;
            }
            const QRect display(editor->Display->mapToGlobal(QPoint(0, 0)), editor->Display->size());
            ScreenWhen(
                *editor, [&](const QImage& s) { return ShowsAPicture(s, display); }, &imageEdited);
            editor->ADD_TEXT_BUTTON->Click();
            imageEdited = imageEdited && window.State().LayerList.size() == 2;
            editor->accept();
        });
        window.AddImageItem->trigger();
        // "Add Shape": a rectangle of two clicks joins the text.
        QTimer::singleShot(0, &window, [&] {
            auto* editor = qobject_cast<TADD_SIGN_FORM*>(QApplication::activeModalWidget());
            if (editor == nullptr) {
                return;
            }
            const QDeadlineTimer deadline(10000);
            while (editor->Display->Picture().isNull() && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            editor->R_RADIO->click();
            editor->ADD_Sign_BUTTON->Click();
            for (const QPoint corner : {QPoint(20, 20), QPoint(120, 90)}) {
                editor->SIGN_DISPLAYMouseMove(corner, false);
                editor->SIGN_DISPLAYMouseDown(corner, Qt::LeftButton);
                editor->SIGN_DISPLAYMouseUp();
            }
            const auto& layers = window.State().LayerList;
            drawn = layers.size() == 3 && layers[0]->Kind == lkShape && !editor->ShapeLogic().DrawnShape();
            editor->accept();
        });
        window.AddShapeItem->trigger();
        window.close();
    };
    const int exitCode = RunLumetra(settings);

    std::printf(
        "exit %d, listed %d, thumbnails seen %d, preview seen %d, text editor seen %d, image editor seen %d, "
        "shape drawn %d, messages %lld, screenshots %s %s\n",
        exitCode, listed, seen, played, edited, imageEdited, drawn,
        static_cast<long long>(prompts.Messages.size()), LUMETRA_SMOKE_SCREENSHOT,
        LUMETRA_EDITOR_SMOKE_SCREENSHOT);
    const bool onlyAskedToSave =
        prompts.Messages.size() == 1 && prompts.Messages[0].startsWith(QStringLiteral("Save changes"));
    return exitCode == 0 && listed && seen && played && edited && imageEdited && drawn && onlyAskedToSave ? 0
                                                                                                          : 1;
}

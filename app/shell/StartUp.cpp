/*
 * Starts the program. It claims the single instance or hands over to the running one, then loads
 * the media engine. It builds every window in a fixed order and wires them together, shows the
 * splash modally, then shows the main window and runs the Qt event loop. TProgramWindows owns all
 * windows. CreateWindows gives the main window non-owning pointers through TShellWindows and lends
 * the editors parts of the main window's state through EditorSources.
 */
#include "shell/StartUp.h"

#include <memory>

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "editors/EffectDialog.h"
#include "editors/ImageEditor.h"
#include "editors/ShapeEditor.h"
#include "editors/TextEditor.h"
#include "editors/WatermarkBrowse.h"
#include "media/MediaEngine.h"
#include "media/MediaLibrary.h"
#include "output/OutputDialog.h"
#include "pipeline/RecipientList.h"
#include "platform/ProgramFolder.h"
#include "platform/UserPrompts.h"
#include "settings/OptionForm.h"
#include "settings/UpdateCheck.h"
#include "settings/UpdateDialog.h"
#include "shell/AddReport.h"
#include "shell/ConversionRun.h"
#include "shell/MainWindow.h"
#include "shell/TerminationSignals.h"
#include "shell/VideoInfoDialog.h"
#include "shell/windows/AboutBox.h"
#include "shell/windows/LogWindow.h"
#include "shell/windows/RunTip.h"
#include "shell/windows/SnapshotTip.h"
#include "shell/windows/SplashWindow.h"
#include "widgets/WindowPlacement.h"

namespace {

// Every window of the program, created once in this order; the main window is destroyed first.
struct TProgramWindows {
    std::unique_ptr<TForm1> Main;
    std::unique_ptr<TADD_TEXT_Form> TextEditor; // with its text style dialog
    // The gallery comes before the image editor, which borrows it (so it is destroyed after it).
    std::unique_ptr<Twatermark_browse> Gallery;
    std::unique_ptr<TADD_IMAGE_FORM> ImageEditor;
    std::unique_ptr<TADD_SIGN_FORM> ShapeEditor;
    std::unique_ptr<TOutPut_form> Output;
    std::unique_ptr<TINFO_form> Info;
    std::unique_ptr<Teffect_form> Effect;
    std::unique_ptr<Toption_form> Options;
    std::unique_ptr<TABOUT_Form> About;
    // Empty after the splash has run, since ShowSplash resets it.
    std::unique_ptr<TLOGO_FLASH> Splash;
    std::unique_ptr<TUpdata_form> Update;
    std::unique_ptr<TForm_log> Log;
    std::unique_ptr<TForm17> SnapshotTip;
    std::unique_ptr<TForm_run_tip> RunTip;
    // The silent-track writer has no window here: the conversion run owns it.
    std::unique_ptr<TUpdateCheck> UpdateCheck; // uses the options and update dialogs

    // Without this reset, Main, declared first, would be destroyed last. The remaining members
    // then go in reverse declaration order, so UpdateCheck before Options and Update, and
    // ImageEditor before Gallery.
    ~TProgramWindows() { Main.reset(); }
};

// What every watermark editor borrows from the main window and its state.
TEditorSources EditorSources(TForm1& main) {
    // The two callbacks read the selection and the closing flag each time they are called, not
    // when the sources are built.
    TShellState& state = main.State();
    return {state.LayerList,
            state.Editor,
            state.FrameBitmap,
            main.Decoder(),
            [&state] { return static_cast<const TList_item*>(state.SelectedItem()); },
            [&state] { return state.Closing; }};
}

void CreateWindows(TProgramWindows& windows, TMediaEngine& engine, const QString& programFolder) {
    // Built first, as every later window borrows its state or its decoder.
    windows.Main = std::make_unique<TForm1>(engine, programFolder);
    TForm1& main = *windows.Main;
    TShellState& state = main.State();
    windows.TextEditor = std::make_unique<TADD_TEXT_Form>(EditorSources(main), programFolder);
    TGalleryFolders galleryFolders = TGalleryFolders::ForProgram();
    // Only the example root is replaced; the other folders keep ForProgram's values.
    galleryFolders.ExampleRoot = programFolder + QStringLiteral("Example/");
    // Built before the image editor, which takes it by reference.
    windows.Gallery = std::make_unique<Twatermark_browse>(galleryFolders);
    windows.ImageEditor =
        std::make_unique<TADD_IMAGE_FORM>(EditorSources(main), *windows.Gallery, programFolder);
    // Files dropped on the image editor that are no pictures are refused as the list refuses them.
    QObject::connect(windows.ImageEditor.get(), &TADD_IMAGE_FORM::FilesRefused, windows.ImageEditor.get(),
                     [editor = windows.ImageEditor.get()](const QStringList& paths) {
                         // The editor is also the connection's context object, so the connection
                         // ends when the editor is destroyed.
                         TFileReport refused;
                         for (const QString& path : paths) {
                             refused.Add(path);
                         }
                         Prompts().ShowMessage(editor, RejectedFilesMessage(refused), QStringLiteral("Tips"),
                                               TPromptIcon::Information);
                     });
    windows.ShapeEditor = std::make_unique<TADD_SIGN_FORM>(EditorSources(main));
    // All three editors share the shell state's History object.
    for (TEditorFrame* editor : std::initializer_list<TEditorFrame*>{
             windows.TextEditor.get(), windows.ImageEditor.get(), windows.ShapeEditor.get()}) {
        editor->SetHistory(&state.History);
    }
    windows.Output = std::make_unique<TOutPut_form>(
        [&state] { return static_cast<int>(state.VideoList.size()); }, programFolder);
    // Yields the recipient row count, or −1 when ReadRecipients returns false; `error` is passed
    // straight through to it.
    windows.Output->CountRecipients = [](const QString& file, QString* error) {
        TRecipientList list;
        return ReadRecipients(file, &list, error) ? static_cast<int>(list.Rows.size()) : -1;
    };
    windows.Info = std::make_unique<TINFO_form>(main.State(), main.Decoder());
    windows.Effect = std::make_unique<Teffect_form>(
        TEffectDialogSources{state.EffectSettings, state.EffectPass, main.Decoder(),
                             [&state] {
                                 const TList_item* video = state.SelectedItem();
                                 return video != nullptr ? video->FileName : QString();
                             },
                             engine.NewDecoder(), programFolder});
    windows.Options = std::make_unique<Toption_form>(nullptr, programFolder);
    windows.About = std::make_unique<TABOUT_Form>();
    windows.Splash = std::make_unique<TLOGO_FLASH>();
    windows.Update = std::make_unique<TUpdata_form>(DefaultUpdateServer(), programFolder);
    windows.Log = std::make_unique<TForm_log>();
    windows.SnapshotTip = std::make_unique<TForm17>(nullptr, programFolder);
    windows.RunTip = std::make_unique<TForm_run_tip>();

    // Runs started from the output dialog go through the main window's run object.
    windows.Output->SetRunCommands(&main.Run());
    // Built after Options and Update, which it takes by reference.
    windows.UpdateCheck = std::make_unique<TUpdateCheck>(DefaultUpdateServer(), *windows.Options,
                                                         *windows.Update, programFolder);
    QObject::connect(windows.Options.get(), &Toption_form::CheckNowClick, windows.UpdateCheck.get(),
                     [check = windows.UpdateCheck.get()] { check->Check(0); });

    // Splash, Update and Gallery are not listed, so the main window cannot reach them through this
    // struct.
    TShellWindows reachable;
    reachable.TextEditor = windows.TextEditor.get();
    reachable.ImageEditor = windows.ImageEditor.get();
    reachable.ShapeEditor = windows.ShapeEditor.get();
    reachable.Output = windows.Output.get();
    reachable.Info = windows.Info.get();
    reachable.Effect = windows.Effect.get();
    reachable.Options = windows.Options.get();
    reachable.About = windows.About.get();
    reachable.SnapshotTip = windows.SnapshotTip.get();
    reachable.RunTip = windows.RunTip.get();
    reachable.Log = windows.Log.get();
    reachable.UpdateCheck = windows.UpdateCheck.get();
    main.SetWindows(reachable);

    // The "After Done" menu and the options dialog's drop-down follow each other.
    QObject::connect(windows.Options.get(), &Toption_form::AfterDoneSet, &main, &TForm1::CheckAfterDoneItem);
    QObject::connect(&main, &TForm1::AfterDoneChosen, windows.Options.get(), &Toption_form::SetAfterDone);
    // The connections above carry only later changes, so the menu is checked once from the
    // options' current value.
    main.CheckAfterDoneItem(windows.Options->Values().AfterDone);
}

void ShowSplash(std::unique_ptr<TLOGO_FLASH>& splash) {
    // exec() blocks in a modal loop until the splash closes; it is destroyed right after.
    splash->move(CentredOnScreen(QGuiApplication::primaryScreen()->geometry(), splash->size()));
    splash->exec();
    splash.reset();
}

} // namespace

int RunLumetra(const TStartUpSettings& settings) {
    // A given folder gets a trailing separator because later paths are built by plain
    // concatenation, as with "Data".
    const QString programFolder =
        settings.ProgramFolder.isEmpty() ? ProgramFolder() : WithTrailingSeparator(settings.ProgramFolder);
    TSingleInstance instance(settings.InstanceName, settings.InstanceFolder,
                             QCoreApplication::applicationFilePath());
    // When another instance holds the claim, this process calls HandOver and exits with 0 before
    // loading the engine or creating any window.
    if (!instance.Claim()) {
        instance.HandOver();
        return 0;
    }

    // The media engine with the FFmpeg and SDL libraries it needs; without them nothing can work.
    TMediaEngine* engine = LoadMediaEngine(programFolder + QStringLiteral("Data"));
    // Exits with 1 once the message is dismissed.
    if (engine == nullptr) {
        Prompts().ShowMessage(nullptr, QStringLiteral("Can not find required files, please reinstall!"),
                              QStringLiteral("Tips"), TPromptIcon::Information);
        return 1;
    }

    // Local to this call, so the windows are torn down when RunLumetra returns after the event
    // loop ends.
    TProgramWindows windows;
    CreateWindows(windows, *engine, programFolder);
    // Asked to end by the system: every event loop stops, and the windows are then torn down as
    // after a close (the conversion stopped, its temporary files removed).
    const TTerminationSignals termination([](int signal) { QCoreApplication::exit(128 + signal); });
    // A request from a later start brings this main window forward; the main window is the
    // connection's context.
    QObject::connect(&instance, &TSingleInstance::ActivationRequested, windows.Main.get(),
                     [&windows] { windows.Main->BringForward(); });
    ShowSplash(windows.Splash);
    windows.Main->show();
    if (settings.Running) {
        // The zero-delay timer runs the optional hook once the event loop has started, after the
        // main window is shown. Capturing `settings` by reference holds because exec runs inside
        // this call.
        QTimer::singleShot(0, windows.Main.get(), [&windows, &settings] { settings.Running(*windows.Main); });
    }
    // Returns the code passed to QCoreApplication::exit, such as the termination handler's 128 +
    // signal.
    return QApplication::exec();
}

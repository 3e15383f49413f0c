// The main window's video list on the offscreen platform: enabling, selection, popup, wheel,
// "More..." and "Video Info".
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "ForwardingDecoder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "editors/EffectDialog.h"
#include "layers/ImageLayer.h"
#include "shell/MainWindow.h"
#include "shell/VideoInfoDialog.h"
#include "shell/VideoListView.h"
#include "widgets/ZemButton.h"

namespace {

// Records the messages and lets a test look at the window while each one is up.
class TWatchingPrompts : public TPromptRecorder {
public:
    // Records the message through the base class first, so OnMessage already finds it counted. The
    // hook then runs while the message would be on screen, before the code that showed it goes on.
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     TPromptIcon icon) override {
        TPromptRecorder::ShowMessage(parent, text, caption, icon);
        if (OnMessage) {
            OnMessage();
        }
    }
    // When empty, messages are only recorded.
    std::function<void()> OnMessage;
};

class MainWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order: folder exists before window reads its path, and
    // window exists before info takes its state and decoder. They are destroyed in reverse, so
    // info goes before the window it was made from.
    MainWindowTest() : window(LoadedEngine(), folder.path() + "/"), info(window.State(), window.Decoder()) {
        TShellWindows windows;
        windows.Info = &info;
        // Only Info is set, so in this fixture "Video Info" and the "More..." link reach this
        // dialog.
        window.SetWindows(windows);
    }

    // `count` distinct copies of a clip in the test's folder.
    QStringList Clips(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // Each copy gets its own name (clip0.avi, clip1.avi, ...), so the list takes them as
            // different files, not as one file listed again.
            paths << QDir::toNativeSeparators(folder.filePath(QStringLiteral("clip%1.avi").arg(i)));
            QFile::copy(GeneratedClip("silent.avi"), paths.last());
        }
        return paths;
    }

    void ClickRow(Qt::MouseButton button, int y) {
        // Press and release at x = 200, inside the list. By the tests' arithmetic rows are 81
        // pixels tall, so y picks the row: y = 121 is row 1.
        QTest::mousePress(window.VideoListView(), button, {}, QPoint(200, y));
        QTest::mouseRelease(window.VideoListView(), button, {}, QPoint(200, y));
    }

    TWatchingPrompts prompts;
    QTemporaryDir folder;
    TForm1 window;
    TINFO_form info;
};

// Every control of the main window and whether it is enabled, by what its enabling follows.
struct TControlEnabling {
    const char* Name;
    std::function<bool(const TForm1&)> Enabled;
    // Never holds Stop and Snap, which stay disabled in every step because nothing is played.
    enum { Always, WithVideos, Play, Never } Follows;
};

std::vector<TControlEnabling> EveryControl() {
    // Each helper turns a pointer to a member into a predicate that reads that control's
    // isEnabled() on whatever window it is given. That lets the one table be checked against any
    // TForm1 at any moment.
    const auto item = [](QAction* TForm1::*member) {
        return [member](const TForm1& window) { return (window.*member)->isEnabled(); };
    };
    const auto button = [](TZemButton* TForm1::*member) {
        return [member](const TForm1& window) { return (window.*member)->isEnabled(); };
    };
    using E = TControlEnabling;
    // The table is rebuilt on each call, and the step test checks only the controls listed here.
    return {
        {"AddFilesItem", item(&TForm1::AddFilesItem), E::Always},
        {"AddFolderItem", item(&TForm1::AddFolderItem), E::Always},
        {"CloseItem", item(&TForm1::CloseItem), E::Always},
        {"OptionItem", item(&TForm1::OptionItem), E::Always},
        {"AboutItem", item(&TForm1::AboutItem), E::Always},
        {"Add_Button", button(&TForm1::Add_Button), E::Always},
        {"SnapArrow_Button", button(&TForm1::SnapArrow_Button), E::Always},
        {"Option_Button", button(&TForm1::Option_Button), E::Always},
        {"OutputFolder_Button", button(&TForm1::OutputFolder_Button), E::Always},
        {"LatestVersion_Button", button(&TForm1::LatestVersion_Button), E::Always},
        {"FileInfoItem", item(&TForm1::FileInfoItem), E::WithVideos},
        {"StartItem", item(&TForm1::StartItem), E::WithVideos},
        {"RemoveItem", item(&TForm1::RemoveItem), E::WithVideos},
        {"ClearItem", item(&TForm1::ClearItem), E::WithVideos},
        {"AddTextItem", item(&TForm1::AddTextItem), E::WithVideos},
        {"AddImageItem", item(&TForm1::AddImageItem), E::WithVideos},
        {"AddShapeItem", item(&TForm1::AddShapeItem), E::WithVideos},
        {"Remove_Button", button(&TForm1::Remove_Button), E::WithVideos},
        {"Clear_Button", button(&TForm1::Clear_Button), E::WithVideos},
        {"Effect_Button", button(&TForm1::Effect_Button), E::WithVideos},
        {"Text_Button", button(&TForm1::Text_Button), E::WithVideos},
        {"Image_Button", button(&TForm1::Image_Button), E::WithVideos},
        {"Shape_Button", button(&TForm1::Shape_Button), E::WithVideos},
        {"RUN_Button", button(&TForm1::RUN_Button), E::WithVideos},
        {"Play_Button", button(&TForm1::Play_Button), E::Play},
        {"Stop_Button", button(&TForm1::Stop_Button), E::Never},
        {"Snap_Button", button(&TForm1::Snap_Button), E::Never},
    };
}

TEST_F(MainWindowTest, AddRemoveAndClearSwitchTheVideoCommands) {
    const QStringList clips = Clips(3);
    // Each step brings the window to a state by acting on it, then gives what the WithVideos and
    // Play controls must show there. The steps run in order and each builds on the ones before.
    struct Step {
        const char* State;
        std::function<void()> Reach;
        bool VideoCommands;
        bool Play;
    } steps[] = {
        {"at start", [] {}, false, false},
        {"everything rejected", [&] { window.AddFiles({folder.filePath("missing.avi")}); }, false, false},
        {"one added", [&] { window.AddFiles({clips[0]}); }, true, true},
        {"the only one removed", [&] { window.RemoveItem->trigger(); }, false, false},
        {"two added",
         [&] {
             window.AddFiles({clips[1], clips[2]});
         },
         true, true},
        {"one of two removed", [&] { window.RemoveItem->trigger(); }, true, true},
        // Play stays as it was; without a selection it does nothing.
        {"cleared", [&] { window.ClearItem->trigger(); }, false, true},
    };
    // Steps accumulate: "one of two removed" removes the record selected after "two added", which
    // leaves one video.
    for (const Step& step : steps) {
        step.Reach();
        for (const TControlEnabling& control : EveryControl()) {
            // Always maps to true and Never to false. At "cleared", for example, RUN_Button
            // expects false while Play_Button expects true.
            const bool expected = control.Follows == TControlEnabling::Always       ? true
                                  : control.Follows == TControlEnabling::WithVideos ? step.VideoCommands
                                  : control.Follows == TControlEnabling::Play       ? step.Play
                                                                                    : false;
            EXPECT_EQ(control.Enabled(window), expected) << control.Name << ", " << step.State;
        }
        // No step plays anything, so Pause stays hidden and Play stays shown throughout.
        EXPECT_TRUE(window.Pause_Button->isHidden()) << step.State;
        EXPECT_FALSE(window.Play_Button->isHidden()) << step.State;
    }
    // Only "missing.avi" yields a message; removing and clearing add none.
    EXPECT_EQ(prompts.Messages.size(), 1); // the rejected file
}

// The selection and its enabling come after the messages about the add, and every add ends with the
// last record selected, whatever was rejected.
TEST_F(MainWindowTest, TheLastRecordIsSelectedOnceTheMessagesAreAnswered) {
    const QStringList clips = Clips(2);
    QList<int> selectedDuringMessages;
    // Runs while each message is up and records the index of the first record flagged Selected, or
    // -1 when none is.
    prompts.OnMessage = [&] {
        const TVideoList& videos = window.State().VideoList;
        const auto flagged =
            std::find_if(videos.begin(), videos.end(), [](const auto& item) { return item->Selected; });
        selectedDuringMessages << (flagged == videos.end() ? -1 : static_cast<int>(flagged - videos.begin()));
    };
    // Two clips are accepted and missing.avi is refused, giving one message. At that moment
    // nothing is selected yet, hence the single -1.
    window.AddFiles({clips[0], clips[1], folder.filePath("missing.avi")});
    EXPECT_EQ(selectedDuringMessages, QList<int>{-1});
    EXPECT_TRUE(window.Remove_Button->isEnabled());
    EXPECT_EQ(window.State().SelectedVideo, 1);
    EXPECT_TRUE(window.State().VideoList[1]->Selected);

    // y = 10 falls in row 0, so the first record is selected before the next add.
    ClickRow(Qt::LeftButton, 10);
    // The refusal comes up while row 0 is still selected (the 0 recorded). Only after it is
    // answered does the selection move to the last record, index 1.
    window.AddFiles({clips[1]}); // already listed: the earlier selection stays until answered
    EXPECT_EQ(selectedDuringMessages, (QList<int>{-1, 0}));
    EXPECT_EQ(window.State().SelectedVideo, 1);
    EXPECT_FALSE(window.State().VideoList[0]->Selected);
}

// Pictures dropped on the window become picture layers; videos are still listed, and what is
// neither is refused with the list's message.
TEST_F(MainWindowTest, DroppedPicturesBecomeLayersAndVideosJoinTheList) {
    const QStringList clips = Clips(1);
    QStringList pictures;
    // Each picture is 12 by 8 and filled red. The GIF's path is added to the list here, but its
    // file is written separately below.
    for (const char* format : {"PNG", "GIF", "JPEG"}) {
        pictures << folder.filePath(QStringLiteral("picture.%1").arg(QString::fromLatin1(format).toLower()));
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        if (QByteArray(format) != "GIF") {
            ASSERT_TRUE(picture.save(pictures.last(), format)) << format;
        }
    }
    // Qt writes no GIF: a green pixel, byte by byte.
    QFile gif(pictures[1]);
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    // The checks below expect this file to load as a picture 1 pixel wide.
    gif.write(QByteArray::fromHex(
        "4749463839610100010080000000ff0000000021f90400000000002c00000000010001000002024401003b"));
    gif.close();
    const QString notes = folder.filePath("notes.txt");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    const QString damaged = folder.filePath("damaged.png"); // a PNG's signature and nothing more
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray::fromHex("89504e470d0a1a0a"));
    cut.close();

    // The order mixes three pictures, one clip, a text file and a damaged PNG. This shows each
    // kind is routed on its own and that both refusals gather into one message.
    window.DropFiles({pictures[0], clips[0], notes, pictures[1], damaged, pictures[2]});
    const TLayerList& layers = window.State().LayerList;
    // Only the three readable pictures become layers; the damaged PNG is refused even though its
    // name ends in .png.
    ASSERT_EQ(layers.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        const auto* image = dynamic_cast<const TImageLayer*>(layers[index].get());
        ASSERT_NE(image, nullptr);
        // Layers come out in reverse drop order: index 0 is picture.jpeg and index 2 is
        // picture.png.
        EXPECT_EQ(image->FileName, pictures[2 - index]); // the last dropped on top
        // Index 1 holds the GIF, checked at 1 pixel wide; the PNG and the JPEG keep their 12
        // pixels.
        EXPECT_EQ(image->Picture.Width(), index == 1 ? 1 : 12);
    }
    // The newest layer, at index 0, is the one selected.
    EXPECT_EQ(window.State().Editor.SelectedLayer, 0);
    ASSERT_EQ(window.State().VideoList.size(), 1u);
    EXPECT_EQ(window.State().VideoList[0]->FileName, clips[0]);
    // A single message names both refused files.
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].contains(notes));
    EXPECT_TRUE(prompts.Messages[0].contains(damaged));
}

TEST_F(MainWindowTest, TheFileDialogNamesEachFilterOnce) {
    QStringList shown;
    QString current;
    // The timer fires only once the file dialog's modal loop runs, because trigger() blocks until
    // the dialog closes. The lambda reads the filter combo, then rejects the dialog so that
    // trigger() can return.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The combo is found by its object name; the ASSERT ends the lambda if there is none.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i) {
            shown << types->itemText(i);
        }
        current = types->currentText();
        dialog->reject();
    });
    window.AddFilesItem->trigger();
    // There are eleven filters in all; the first, the seventh and the preselected one are checked
    // by their text.
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[0].toStdString(), "AVI *.avi;*.avm;*.avs");
    EXPECT_EQ(shown[6].toStdString(), "Flash Video *.flv;*.swf");
    EXPECT_EQ(current.toStdString(), "All Files *.*");
}

TEST_F(MainWindowTest, ClicksSelectRowsAndTheRightButtonOpensThePopup) {
    // The list is empty, so no row lies under y = 10 and no popup opens.
    ClickRow(Qt::RightButton, 10);
    EXPECT_FALSE(window.ListPopup->isVisible()); // no record under the mouse

    window.AddFiles(Clips(3));
    // y = 121 is 40 pixels into row 1, so record 1 is selected and record 2, which the add
    // selected, no longer is.
    ClickRow(Qt::LeftButton, 81 + 40);
    EXPECT_EQ(window.State().SelectedVideo, 1);
    EXPECT_TRUE(window.State().VideoList[1]->Selected);
    EXPECT_FALSE(window.State().VideoList[2]->Selected);

    // y = 253 would be row 3, but only rows 0 to 2 exist.
    ClickRow(Qt::LeftButton, 3 * 81 + 10); // below the last record: no change
    EXPECT_EQ(window.State().SelectedVideo, 1);

    // A right click first selects the row under it, here row 0, then opens the popup.
    ClickRow(Qt::RightButton, 10);
    EXPECT_EQ(window.State().SelectedVideo, 0);
    ASSERT_TRUE(window.ListPopup->isVisible());
    EXPECT_TRUE(window.PopupPreview->isEnabled());
    EXPECT_TRUE(window.PopupAddText->isEnabled());
    EXPECT_TRUE(window.PopupConvert->isEnabled());
    window.ListPopup->hide();

    // With these three controls disabled or hidden, the popup's Preview, Add Text and Convert are
    // expected disabled, while Add Image stays enabled.
    window.Text_Button->setEnabled(false);
    window.RUN_Button->setEnabled(false);
    window.Play_Button->hide();
    ClickRow(Qt::RightButton, 10);
    EXPECT_FALSE(window.PopupPreview->isEnabled());
    EXPECT_FALSE(window.PopupAddText->isEnabled());
    EXPECT_TRUE(window.PopupAddImage->isEnabled());
    EXPECT_FALSE(window.PopupConvert->isEnabled());
    window.ListPopup->hide();
}

TEST_F(MainWindowTest, TheWheelScrollsTheListByThirtyPixels) {
    // Six records are taller than the list, so the scroll bar shows.
    window.AddFiles(Clips(6));
    QScrollBar* scrollBox = window.VideoListView()->ScrollBox();
    EXPECT_FALSE(scrollBox->isHidden());
    scrollBox->setValue(0);
    const auto turn = [&](int delta) {
        // The wheel event goes to the central widget, not to the list, at a point inside the
        // window. A negative delta scrolls down.
        QWheelEvent wheel(QPointF(500, 200), window.mapToGlobal(QPointF(500, 200)), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.centralWidget(), &wheel);
    };
    turn(-120);
    EXPECT_EQ(scrollBox->value(), 30);
    turn(-240);
    // A double notch (-240) still moves only 30 pixels, from 30 to 60: each wheel event scrolls a
    // fixed 30 pixels in its direction.
    EXPECT_EQ(scrollBox->value(), 60);
    turn(120);
    EXPECT_EQ(scrollBox->value(), 30);

    window.ClearItem->trigger();
    // With no records there is nothing to scroll, and the scroll bar hides.
    EXPECT_TRUE(scrollBox->isHidden());
}

// The selected row shows whole: after adding (the last), after a click on a row cut at the top,
// after removing (the new last).
TEST_F(MainWindowTest, TheSelectedRowIsScrolledIntoView) {
    QScrollBar* scrollBox = window.VideoListView()->ScrollBox();
    window.AddFiles(Clips(7));
    EXPECT_EQ(window.State().SelectedVideo, 6);
    // Adding selects record 6 and scrolls until its bottom meets the list's bottom. The bottom is
    // at 7 × 81 = 567, and 567 - 408 = 159, where 408 is the list height these numbers assume.
    EXPECT_EQ(scrollBox->value(), 7 * 81 - 408);

    scrollBox->setValue(100); // row 1 starts 19 pixels above the list
    // With the list scrolled to 100, y = 5 is content 105, inside row 1 (81 to 162). The row's top
    // is hidden, so the list scrolls to 81.
    ClickRow(Qt::LeftButton, 5);
    EXPECT_EQ(window.State().SelectedVideo, 1);
    EXPECT_EQ(scrollBox->value(), 81);

    // Content 81 + 250 = 331 falls in row 4 (324 to 405), which lies wholly inside the visible 81
    // to 489.
    ClickRow(Qt::LeftButton, 250); // row 4 shows whole: nothing scrolls
    EXPECT_EQ(window.State().SelectedVideo, 4);
    EXPECT_EQ(scrollBox->value(), 81);

    scrollBox->setValue(0);
    // Content 406 lies in row 5 (405 to 486). Its bottom is 78 pixels past 408, so the list
    // scrolls to 486 - 408 = 78.
    ClickRow(Qt::LeftButton, 406); // row 5, nearly all of it below the list
    EXPECT_EQ(window.State().SelectedVideo, 5);
    EXPECT_EQ(scrollBox->value(), 6 * 81 - 408);

    scrollBox->setValue(7 * 81 - 408);
    // Clicks 10 pixels into row 6 as it sits with the list scrolled to the end.
    ClickRow(Qt::LeftButton, 6 * 81 - (7 * 81 - 408) + 10);
    ASSERT_EQ(window.State().SelectedVideo, 6);
    scrollBox->setValue(0);
    // The removal happens with the list at the top, yet it must still scroll the new last record,
    // 5, into view by the same rule.
    window.RemoveItem->trigger(); // the last goes; the new last is selected
    EXPECT_EQ(window.State().SelectedVideo, 5);
    EXPECT_EQ(scrollBox->value(), 6 * 81 - 408);
}

// "Add Files" and "Add Folder" open where they last chose, also after a restart.
TEST_F(MainWindowTest, AddFilesAndAddFolderRememberTheirFolders) {
    const QString filesFolder = folder.filePath("videos");
    const QString addedFolder = folder.filePath("more videos");
    ASSERT_TRUE(QDir().mkpath(filesFolder));
    ASSERT_TRUE(QDir().mkpath(addedFolder));
    const QString clip = QDir(filesFolder).filePath("clip.avi");
    ASSERT_TRUE(QFile::copy(GeneratedClip("silent.avi"), clip));
    ASSERT_TRUE(QFile::copy(GeneratedClip("silent.avi"), QDir(addedFolder).filePath("other.avi")));

    // Answers the next file dialog: notes where it opened, then chooses `answer` or cancels.
    QString openedIn;
    // Queues a one-shot answer for the next modal file dialog. `answer` is copied into the timer's
    // lambda because the timer fires after answerDialog has returned, while the following
    // trigger() blocks in the dialog.
    const auto answerDialog = [&](const std::function<void(QFileDialog&)>& answer) {
        QTimer::singleShot(0, [&openedIn, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            openedIn = QDir(dialog->directory()).absolutePath();
            answer(*dialog);
        });
    };
    // Chooses clip.avi in the videos folder, which gives Add Files a folder to remember.
    answerDialog([&](QFileDialog& dialog) {
        dialog.setDirectory(filesFolder);
        dialog.selectFile(clip);
        static_cast<QDialog&>(dialog).accept(); // as the dialog's Open button does
    });
    window.AddFilesItem->trigger();
    ASSERT_EQ(window.State().VideoList.size(), 1u);
    // Accepting with only a directory chosen adds that folder, whose one clip brings the list to
    // two records.
    answerDialog([&](QFileDialog& dialog) {
        dialog.setDirectory(addedFolder);
        static_cast<QDialog&>(dialog).accept(); // as the dialog's Open button does
    });
    window.AddFolderItem->trigger();
    ASSERT_EQ(window.State().VideoList.size(), 2u);

    // A new window on the same program folder; where its dialogs open shows what the first window
    // stored.
    TForm1 restarted(LoadedEngine(), folder.path() + "/");
    // Cancelling adds nothing, while openedIn still captures where the dialog opened.
    answerDialog([](QFileDialog& dialog) { dialog.reject(); });
    restarted.AddFilesItem->trigger();
    EXPECT_EQ(openedIn, QDir(filesFolder).absolutePath());
    answerDialog([](QFileDialog& dialog) { dialog.reject(); });
    restarted.AddFolderItem->trigger();
    EXPECT_EQ(openedIn, QDir(addedFolder).absolutePath());
}

TEST_F(MainWindowTest, MoreLinkShowsVideoInfoAndAGoneFileShowsNothing) {
    const QString clip = GeneratedClip("video_audio.mp4");
    window.AddFiles({clip});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // (370, 63) lies over the record's "More..." link, where the cursor turns into a pointing
    // hand.
    QTest::mouseMove(window.VideoListView(), QPoint(370, 63));
    EXPECT_EQ(window.VideoListView()->cursor().shape(), Qt::PointingHandCursor);
    QStringList shown;
    // Runs once the info dialog's modal loop starts: it copies every box's text, then accepts so
    // that the release below returns.
    QTimer::singleShot(0, &info, [&] {
        for (int i = 0; i < TINFO_form::kBoxCount; ++i) {
            shown << info.Box(i)->text();
        }
        info.accept();
    });
    // A release alone, with no press, is enough to follow the link.
    QTest::mouseRelease(window.VideoListView(), Qt::LeftButton, {}, QPoint(370, 63));
    ASSERT_EQ(shown.size(), TINFO_form::kBoxCount);
    EXPECT_EQ(shown[0], "video_audio.mp4");
    EXPECT_EQ(shown[1], "00:00:01.00");
    EXPECT_EQ(shown[5], "mpeg4");
    EXPECT_EQ(shown[6], "64 X 48 pixels");
    EXPECT_EQ(shown[7], "25 fps");
    EXPECT_EQ(shown[9].endsWith(" kbps"), true);
    EXPECT_EQ(shown[10], "44100 Hz");
    EXPECT_EQ(shown[11], "2");

    // The file is gone: nothing opens, nothing is said.
    const QString copy = Clips(1).first();
    window.AddFiles({copy});
    // The record stays listed while its file is deleted.
    QFile::remove(copy);
    bool opened = false;
    // If the dialog opened, this fires inside its loop, notes that it was visible and closes it.
    // If not, it fires during processEvents below with the dialog hidden.
    QTimer::singleShot(0, &info, [&] {
        opened = info.isVisible();
        info.reject();
    });
    window.FileInfoItem->trigger();
    // Gives the timer its chance to run when no modal loop did.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(MainWindowTest, TheEffectButtonShowsTheEffectDialogCentredOnTheSelectedVideo) {
    TShellState& state = window.State();
    // An effect dialog fed from the window's own state and decoder, plus a fresh decoder from the
    // engine and the test-data folder's parent. Its file name comes from whichever record is
    // selected when the dialog asks.
    Teffect_form effect(TEffectDialogSources{state.EffectSettings, state.EffectPass, window.Decoder(),
                                             [&state] { return state.SelectedItem()->FileName; },
                                             LoadedEngine().NewDecoder(),
                                             QFileInfo(LUMETRA_TEST_DATA_DIR).dir().path() + "/"});
    TShellWindows windows;
    windows.Effect = &effect;
    window.SetWindows(windows);
    window.AddFiles({GeneratedClip("red.avi"), GeneratedClip("blue.avi")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool modal = false;
    QPoint middleOfDialog;
    QColor middle;
    // Runs inside the effect dialog's loop: notes its modality and frame centre, waits up to 10
    // seconds for the picture, samples the picture if it arrived, then clicks OK to end the loop.
    QTimer::singleShot(0, &effect, [&] {
        modal = effect.isModal();
        middleOfDialog = effect.frameGeometry().center();
        (void)QTest::qWaitFor([&] { return !effect.OriginalPicture().isNull(); }, 10000);
        if (!effect.OriginalPicture().isNull()) {
            middle = effect.OriginalPicture().pixelColor(32, 24);
        }
        QTest::mouseClick(effect.OK_Button, Qt::LeftButton);
    });
    QTest::mouseClick(window.Effect_Button, Qt::LeftButton);
    EXPECT_TRUE(modal);
    // The dialog is expected to be centred on the primary screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred (the frame the platform adds may shift it by its width).
    EXPECT_LE((middleOfDialog - screen.center()).manhattanLength(), 8);
    // The sample must be mostly blue rather than red, because the picture comes from the selected
    // record, which is the last one added.
    EXPECT_GT(middle.blue(), 200); // the last video added is selected
    EXPECT_LT(middle.red(), 60);
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(MainWindowTest, NothingIsPaintedOnceClosing) {
    window.AddFiles(Clips(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // repaint() paints at once, leaving LastPicture holding what the list drew with one record.
    window.VideoListView()->repaint();
    const QImage before = window.VideoListView()->LastPicture();
    EXPECT_FALSE(before.isNull());
    // close() sets Closing. Showing the window again and emptying the list means a repaint would
    // draw something different if painting still ran.
    window.close();
    EXPECT_TRUE(window.State().Closing);
    window.show();
    window.State().VideoList.clear();
    window.VideoListView()->repaint();
    // The picture is unchanged, so the repaint drew nothing.
    EXPECT_EQ(window.VideoListView()->LastPicture(), before);
}

// A decoder that fails unexpectedly on files named "throws…".
class ThrowingDecoder : public TForwardingDecoder {
public:
    using TForwardingDecoder::TForwardingDecoder;
    // Only opening a file whose name begins with "throws" fails; every other call passes on to the
    // wrapped decoder.
    bool Open(const QString& fileName, const QString& formatName) override {
        if (QFileInfo(fileName).fileName().startsWith("throws")) {
            throw std::runtime_error("decoder failed unexpectedly");
        }
        return TForwardingDecoder::Open(fileName, formatName);
    }
};

TEST(MainWindowErrorTest, AnErrorWhileProbingEndsTheAddWithTheErrorBoxAndLeavesTheWindowUsable) {
    // Every decoder the engine makes is wrapped in ThrowingDecoder, so each probe of a file passes
    // the check above.
    TDecoderWrappingEngine engine(LoadedEngine(), [](std::unique_ptr<TFFDecoder> decoder) {
        return std::make_unique<ThrowingDecoder>(std::move(decoder));
    });
    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window(engine, folder.path() + "/");
    const QString clip = folder.filePath("clip.avi");
    const QString broken = folder.filePath("throws.avi");
    QFile::copy(GeneratedClip("silent.avi"), clip);
    QFile::copy(GeneratedClip("silent.avi"), broken);

    // clip.avi is added, throws.avi throws, and the mp4 after it is never reached: the exception
    // ends the whole add.
    window.AddFiles({clip, broken, GeneratedClip("video_audio.mp4")});
    // The error box shows the exception's own text, and the busy cursor is gone again.
    EXPECT_EQ(prompts.Messages, QStringList{"decoder failed unexpectedly"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // What was added before the error is listed, selected and can be worked with.
    ASSERT_EQ(window.State().VideoList.size(), 1u);
    EXPECT_EQ(window.State().SelectedVideo, 0);
    EXPECT_TRUE(window.Remove_Button->isEnabled());

    // The add is over: the next one runs.
    window.AddFiles({GeneratedClip("video_audio.mp4")});
    // The second add succeeds, so the error left no add half done.
    EXPECT_EQ(window.State().VideoList.size(), 2u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

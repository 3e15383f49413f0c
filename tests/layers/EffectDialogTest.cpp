// The effect dialog on the offscreen platform with the real media engine, the overlay film the build
// generates and clips made by ffmpeg.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "GeneratedMedia.h"
#include "PromptRecorder.h"
#include "editors/EffectDialog.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "widgets/ZemButton.h"

namespace {

// Upper bound, in milliseconds, for every qWaitFor below; a wait that runs out fails the test
// instead of hanging it.
constexpr int kWaitMs = 10000;
// The two prompt texts the tests expect: the first when a video cannot be opened, the second when
// the program folder has no overlay film.
const QString kOpenError = QStringLiteral("Open File Error!");
const QString kReinstall = QStringLiteral("Can not find required files, please reinstall!");

// Ten pictures that all differ, 186 pixels wide (an odd width for the picture rows).
QString BarsClip() {
    // The ffmpeg lavfi test source at 10 pictures a second for 1 second gives the ten pictures,
    // encoded as MPEG-4 at quality 2 under a folder name carrying the fixture tag.
    return GeneratedMedia(
        QStringLiteral("lumetra-effect-clips-" LUMETRA_FIXTURE_TAG), QStringLiteral("bars.mp4"),
        {"-f", "lavfi", "-i", "testsrc=size=186x64:rate=10:duration=1", "-c:v", "mpeg4", "-q:v", "2"});
}

// The program folder the build makes: Data/ with the overlay film.
QString BuiltProgramFolder() {
    // One folder up from the test data folder, ended with a slash, which is the form the dialog
    // takes its program folder in, as the empty-folder test below also passes it.
    return QFileInfo(QStringLiteral(LUMETRA_TEST_DATA_DIR)).dir().path() + QLatin1Char('/');
}

// Decodes the clip's first picture at 24 bits on a decoder of its own, apart from the dialog's,
// and converts it to RGB32 so it compares with the dialog's pictures. A failed open, decode or
// copy is recorded as a failure, and the test goes on with the image returned.
QImage FirstPicture(const QString& fileName) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    decoder->SetOutputDepth(24);
    TFastBMP picture;
    EXPECT_TRUE(decoder->Open(fileName) && decoder->DecodeNextVideoFrame() && decoder->CopyPicture(picture));
    return picture.AsQImage().convertToFormat(QImage::Format_RGB32);
}

class EffectDialog : public testing::Test {
protected:
    // Each dialog gets the fixture's shared settings, pass and decoder, a fresh decoder of its
    // own, and a callback that reads selected_ when it is called, so a test can change the file
    // between showings.
    std::unique_ptr<Teffect_form> MakeDialog(const QString& programFolder) {
        return std::make_unique<Teffect_form>(
            TEffectDialogSources{settings_, pass_, *decoder_, [this] { return selected_; },
                                 MediaEngineInstance()->NewDecoder(), programFolder});
    }
    // Shows the dialog and waits for its first pictures.
    bool ShowAndWait(Teffect_form& dialog) {
        dialog.show();
        // The dialog loads its pictures after it is shown; a null original picture means none has
        // arrived yet.
        return QTest::qWaitFor([&] { return !dialog.OriginalPicture().isNull(); }, kWaitMs);
    }

    // Its Messages list collects the prompt texts that the tests compare.
    TPromptRecorder prompts_;
    TEffectSettings settings_;
    TEffectPass pass_{settings_};
    std::unique_ptr<TFFDecoder> decoder_ = MediaEngineInstance()->NewDecoder();
    // Every test starts on the bars clip; the unreadable-video test replaces it before each
    // showing.
    QString selected_ = BarsClip();
};

TEST_F(EffectDialog, ShowsThePictureAsItIsAndThroughTheEffects) {
    settings_.Noise = 30; // creation starts from no effects
    std::unique_ptr<Teffect_form> dialog = MakeDialog(BuiltProgramFolder());
    ASSERT_TRUE(dialog->FilmAvailable());
    // Constructing the dialog cleared the Noise value set above.
    EXPECT_EQ(settings_, TEffectSettings{});
    ASSERT_TRUE(ShowAndWait(*dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Effect"));

    const QImage first = FirstPicture(selected_);
    EXPECT_EQ(dialog->OriginalPicture(), first);
    EXPECT_EQ(dialog->EffectedPicture(), first); // nothing on yet
    // Starting knob positions: the seek knob at 38 and the value knob at 316, the zero of
    // Lightness, the first effect.
    EXPECT_EQ(dialog->JD_Button->x(), 38);
    EXPECT_EQ(dialog->EJD_BUTTON->x(), 316);
    // The selected effect's button is disabled: index 0 now, index 3 after the click below.
    EXPECT_FALSE(dialog->ZemButtons[0]->isEnabled());

    // Index 3 selects Mosaic; knob 524 lies past its top at 523, which still reads 100.
    dialog->EffectButtonClick(3);
    dialog->ValueSliderMoved(524);
    EXPECT_EQ(settings_.Mosaic, 100);
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("100"));
    EXPECT_TRUE(dialog->ZemButtons[0]->isEnabled());
    EXPECT_FALSE(dialog->ZemButtons[3]->isEnabled());
    dialog->FlipHClick(true);
    EXPECT_TRUE(dialog->Image_sp1->isHidden());
    EXPECT_FALSE(dialog->Image_sp2->isHidden());

    // The expected preview is the first picture run through the same effect function with the
    // settings the dialog now holds.
    TFastBMP expected = TFastBMP::FromQImage(first);
    TEffectRandom unused(1);
    ApplyFrameEffects(expected, settings_, unused);
    EXPECT_EQ(dialog->EffectedPicture(), expected.AsQImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(dialog->EffectedPicture(), first);
    EXPECT_EQ(dialog->OriginalPicture(), first);

    // Cancel closes the dialog and puts back the settings it started from, which were all zeros.
    QTest::mouseClick(dialog->Cancel_Button, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings_, TEffectSettings{});
    EXPECT_TRUE(prompts_.Messages.isEmpty()) << prompts_.Messages.join('|').toStdString();
}

TEST_F(EffectDialog, OkKeepsWhatTheKnobWasDraggedTo) {
    std::unique_ptr<Teffect_form> dialog = MakeDialog(BuiltProgramFolder());
    ASSERT_TRUE(ShowAndWait(*dialog));
    TZemButton* knob = dialog->EJD_BUTTON;
    // Pressing, moving and releasing at the knob's centre, in the knob's own coordinates, drags it
    // 50 pixels right from 316.
    const QPoint grip(knob->width() / 2, knob->height() / 2);
    QTest::mousePress(knob, Qt::LeftButton, {}, grip);
    QTest::mouseMove(knob, grip + QPoint(50, 0));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, grip + QPoint(50, 0));
    EXPECT_EQ(knob->x(), 366);
    EXPECT_EQ(settings_.Lightness, 61); // Round(50 × 255 / 208)
    EXPECT_NE(dialog->EffectedPicture(), dialog->OriginalPicture());

    // OK closes the dialog and keeps the dragged value.
    QTest::mouseClick(dialog->OK_Button, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings_.Lightness, 61);
}

TEST_F(EffectDialog, PlaysStartsOverSeeksAndStops) {
    std::unique_ptr<Teffect_form> dialog = MakeDialog(BuiltProgramFolder());
    ASSERT_TRUE(ShowAndWait(*dialog));
    const QImage first = dialog->OriginalPicture();

    dialog->PlayClick();
    EXPECT_TRUE(dialog->Play_Button->isHidden());
    // The clip lasts 1 s, so the seek knob passes x 400 and then, once playback starts over at the
    // end, falls back below 100.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->JD_Button->x() > 400; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->JD_Button->x() < 100; }, kWaitMs)); // round again
    dialog->PauseClick();
    EXPECT_FALSE(dialog->Playing());
    EXPECT_FALSE(dialog->Play_Button->isHidden());

    // 322 is the knob at half the duration, so the picture shown is no longer the first.
    dialog->SeekBarMoved(322); // half-way
    EXPECT_EQ(dialog->JD_Button->x(), 322);
    EXPECT_NE(dialog->OriginalPicture(), first);
    // Stop puts the knob back at the start and shows the first picture again.
    dialog->StopClick();
    EXPECT_EQ(dialog->JD_Button->x(), 38);
    EXPECT_EQ(dialog->OriginalPicture(), first);
    dialog->reject();
}

TEST_F(EffectDialog, WithoutTheOverlayFilmItClosesAndLeavesTheOldFilmOff) {
    QTemporaryDir emptyProgramFolder;
    // Without the overlay film the reinstall prompt comes at construction; showing the dialog then
    // adds the open error and closes it.
    std::unique_ptr<Teffect_form> dialog = MakeDialog(emptyProgramFolder.path() + QLatin1Char('/'));
    EXPECT_FALSE(dialog->FilmAvailable());
    EXPECT_EQ(prompts_.Messages, QStringList{kReinstall});

    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
    EXPECT_EQ(prompts_.Messages, (QStringList{kReinstall, kOpenError}));

    // Opened again, the other effects still work; the old film cannot be chosen.
    ASSERT_TRUE(ShowAndWait(*dialog));
    // Button 8 is the old film, the one effect the missing film rules out; button 7 stays usable.
    EXPECT_FALSE(dialog->ZemButtons[8]->isEnabled());
    EXPECT_TRUE(dialog->ZemButtons[7]->isEnabled());
    dialog->reject();
}

TEST_F(EffectDialog, AnUnreadableVideoGivesOpenFileErrorAndCloses) {
    QTemporaryDir folder;
    QFile notAVideo(folder.filePath("notes.mp4"));
    ASSERT_TRUE(notAVideo.open(QIODevice::WriteOnly));
    notAVideo.write("this is not a video\n");
    notAVideo.close();
    settings_.Contrast = 20;
    std::unique_ptr<Teffect_form> dialog = MakeDialog(BuiltProgramFolder());
    // Both a text file named like a video and a file that does not exist must end with the open
    // error alone, the dialog closed and Contrast unchanged.
    for (const QString& fileName : {notAVideo.fileName(), folder.filePath("gone.mp4")}) {
        SCOPED_TRACE(fileName.toStdString());
        // Cleared and reset each round so each showing is judged on its own.
        prompts_.Messages.clear();
        settings_.Contrast = 20;
        selected_ = fileName;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
        EXPECT_EQ(prompts_.Messages, QStringList{kOpenError});
        EXPECT_EQ(settings_.Contrast, 20);
    }
}

} // namespace

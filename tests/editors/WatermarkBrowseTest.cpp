/*
 * Tests the watermark gallery dialog against a throwaway examples folder that SetUp builds fresh
 * for each test. The tests cover the category buttons, how the thumbnails are fitted and drawn
 * into the strip, selection by mouse, the modal Browse loop ended by Ok, Cancel or a double click,
 * the GIF playing in its cell, copying a chosen picture into the user folder, and deletion, both
 * granted and refused. Browse blocks in its own loop, so each Browse test first queues its clicks
 * with a zero-delay timer; they run inside that loop. Prompts go to a TPromptRecorder, which
 * records messages and captions and returns Answer. TearDown undoes the read-only folder and the
 * immutable flag that one test sets.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GalleryFixtures.h"
#include "PromptRecorder.h"
#include "editors/GalleryStripView.h"
#include "editors/WatermarkBrowse.h"
#include "widgets/ZemButton.h"

namespace {

// The colour the grabbed view must show at the selection frame's left edge.
constexpr QRgb kOrange = 0xF48018;

// An examples folder with three pictures and a stray text file in "Protection", one GIF in
// "Animated", and a "User-defined" folder that does not exist yet.
class WatermarkBrowseTest : public ::testing::Test {
protected:
    // Each stray file has a role. The text files must be dropped from the listing, and "00 read
    // me.txt" sorts ahead of the GIF. "mine.PNG" keeps its upper-case extension when copied.
    // "broken.png" has a picture's name but cannot be read as one, so loading it must be refused.
    void SetUp() override {
        const QDir root(folder_.path());
        ASSERT_TRUE(root.mkpath("Example/Protection/sub"));
        ASSERT_TRUE(root.mkpath("Example/Animated"));
        ASSERT_TRUE(WriteSolidPng(Protection("a.png"), {200, 100}, Qt::red));
        ASSERT_TRUE(WriteSolidPng(Protection("b.png"), {100, 200}, Qt::blue));
        ASSERT_TRUE(WriteSolidPng(Protection("c.png"), {66, 66}, Qt::green));
        ASSERT_TRUE(WriteBytes(Protection("notes.txt"), "not a picture"));
        ASSERT_TRUE(WriteTestGif(root.filePath("Example/Animated/01.gif"), {8, 8},
                                 {{0xFF0000}, {0x00FF00}, {0x0000FF}}));
        ASSERT_TRUE(
            WriteBytes(root.filePath("Example/Animated/00 read me.txt"), "listed first, then dropped"));
        ASSERT_TRUE(WriteSolidPng(root.filePath("mine.PNG"), {40, 80}, Qt::yellow));
        ASSERT_TRUE(WriteBytes(root.filePath("broken.png"), QByteArray("\x89PNG\r\n\x1a\nbroken", 14)));
        // Only the "Example" path exists after SetUp; the user folder is created by the tests that
        // need it or by the first load.
        folders_ = {root.filePath("Example"), root.filePath("data/Lumetra/Example/User")};
    }

    // The immutable flag must be cleared, and the owner's write bit given back, before
    // QTemporaryDir removes the folder, or the removal fails on those entries.
    void TearDown() override {
        if (!immutable_.isEmpty()) {
            SetImmutable(immutable_, false);
        }
        QFile(folder_.filePath("Example/Protection"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Protection(const QString& name) const { return folder_.filePath("Example/Protection/" + name); }
    QString Mine(const QString& name) const { return folder_.filePath(name); }

    // Shows the gallery and waits until its thumbnails are drawn.
    void Show(Twatermark_browse& browse) {
        browse.show();
        Built(browse);
    }
    // Thumbnails are built after showing, switching and deleting, so every pixel or name check
    // waits here first. This uses qWaitFor's default timeout.
    static void Built(Twatermark_browse& browse) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browse.ThumbnailsPending(); }));
    }

    // Keeps only the file name, the last '/'-separated section, so the expectations do not depend
    // on the temporary path.
    static QStringList Names(const Twatermark_browse& browse) {
        QStringList names;
        for (const QString& path : browse.PictureList()) {
            names << path.section('/', -1);
        }
        return names;
    }

    // Reads the inode flags, sets or clears only the immutable bit, and writes them back. It
    // returns false if the open or either ioctl fails, for instance on a file system without these
    // flags or without the privilege to change them. The descriptor is closed in every case after
    // a successful open.
    static bool SetImmutable(const QString& path, bool on) {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (file < 0) {
            return false;
        }
        int flags = 0;
        // The set is attempted only when the get succeeded, so flags that were never read are
        // never written.
        bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(file);
        return done;
    }

    QTemporaryDir folder_;
    TGalleryFolders folders_;
    TPromptRecorder prompts_;
    // The file whose immutable flag TearDown must clear; empty when no test set one.
    QString immutable_;
};

TEST_F(WatermarkBrowseTest, ShowingStartsInProtectionWithFittedThumbnails) {
    Twatermark_browse browse(folders_);
    // Switching before the dialog is shown does not stick: showing always starts in Protection.
    browse.SwitchCategory(kUserCategory);
    Show(browse);
    EXPECT_EQ(browse.CurrentCategory(), kProtectionCategory);
    // Exactly the current category's button is disabled, out of the eleven.
    for (int category = 0; category < 11; ++category) {
        EXPECT_EQ(browse.CategoryButtons[category]->isEnabled(), category != kProtectionCategory) << category;
    }
    // The text file and the sub-folder are dropped; the strip narrows with them.
    EXPECT_EQ(Names(browse), (QStringList{"a.png", "b.png", "c.png"}));
    // Three cells 73 wide plus 18, which matches the 9-pixel left margin that the pixel checks
    // below use for the first cell.
    EXPECT_EQ(browse.Strip().width(), 73 * 3 + 18);
    EXPECT_EQ(browse.SelectedIndex(), 0);

    const QImage& strip = browse.Strip();
    // A 200 × 100 picture fitted into 66 × 66 becomes 66 × 33, centred with (66 − 33) / 2 = 16
    // blank rows above. So row 10 is still white and row 16 is red.
    EXPECT_EQ(strip.pixel(9 + 33, 4 + 10) & 0xFFFFFF, 0xFFFFFFu); // 200 × 100: 66 × 33 at y offset 16
    EXPECT_EQ(strip.pixel(9 + 33, 4 + 16) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(strip.pixel(82 + 10, 4 + 33) & 0xFFFFFF, 0xFFFFFFu); // 100 × 200: 33 × 66 at x offset 16
    EXPECT_EQ(strip.pixel(82 + 16, 4 + 33) & 0xFFFFFF, 0x0000FFu);

    // The view shows the selection frame over the first cell only.
    const QImage view = browse.StripView->grab().toImage();
    // The frame is drawn by the view, not into the strip, so only the grab shows it.
    EXPECT_EQ(view.pixel(9, 4 + 33) & 0xFFFFFF, kOrange);
    EXPECT_EQ(view.pixel(82, 4 + 33) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(WatermarkBrowseTest, ClicksSelectTheThumbnailUnderThem) {
    Twatermark_browse browse(folders_);
    Show(browse);
    QTest::mouseClick(browse.StripView, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(browse.SelectedIndex(), 2);
    // A click beyond the last cell leaves the selection alone, as does the right button below; the
    // middle button selects like the left.
    QTest::mouseClick(browse.StripView, Qt::LeftButton, {}, QPoint(230, 30)); // right of the last one
    EXPECT_EQ(browse.SelectedIndex(), 2);
    QTest::mouseClick(browse.StripView, Qt::RightButton, {}, QPoint(10, 30));
    EXPECT_EQ(browse.SelectedIndex(), 2);
    QTest::mouseClick(browse.StripView, Qt::MiddleButton, {}, QPoint(80, 30));
    EXPECT_EQ(browse.SelectedIndex(), 1);
}

TEST_F(WatermarkBrowseTest, OkDoubleClickAndCancelDecideThePath) {
    Twatermark_browse browse(folders_);
    browse.SetSelectedPicturePath("/last/used.png");

    // Cancel leaves Browse with no path and keeps the path set before.
    QTimer::singleShot(0, &browse, [&] { browse.CancelClick(); });
    EXPECT_FALSE(browse.Browse());
    EXPECT_EQ(browse.SelectedPicturePath(), "/last/used.png");

    // An empty "User-defined": "Ok" closes and keeps the path.
    QTimer::singleShot(0, &browse, [&] {
        browse.SwitchCategory(kUserCategory);
        EXPECT_EQ(browse.SelectedIndex(), -1);
        browse.OkClick();
    });
    EXPECT_FALSE(browse.Browse());
    EXPECT_FALSE(browse.isVisible());
    EXPECT_EQ(browse.SelectedPicturePath(), "/last/used.png");

    QTimer::singleShot(0, &browse, [&] {
        // Browse shows the dialog again and rebuilds the thumbnails, so the click must wait for
        // them.
        Built(browse);
        QTest::mouseClick(browse.StripView, Qt::LeftButton, {}, QPoint(80, 30));
        browse.OkClick();
    });
    EXPECT_EQ(browse.Browse(), Protection("b.png"));
    EXPECT_EQ(browse.SelectedPicturePath(), Protection("b.png"));

    QTimer::singleShot(0, &browse, [&] {
        Built(browse);
        // A double click arrives as a press (which selects), a release, then the double click.
        QTest::mouseClick(browse.StripView, Qt::LeftButton, {}, QPoint(150, 30));
        QTest::mouseDClick(browse.StripView, Qt::LeftButton, {}, QPoint(150, 30));
    });
    EXPECT_EQ(browse.Browse(), Protection("c.png"));
}

TEST_F(WatermarkBrowseTest, SelectedGifPlaysInItsCell) {
    Twatermark_browse browse(folders_);
    Show(browse);
    EXPECT_FALSE(browse.AnimationTimerActive());
    browse.CategoryButtons[9]->setFocus();
    QTest::mouseClick(browse.CategoryButtons[9], Qt::LeftButton);
    ASSERT_EQ(browse.CurrentCategory(), 9);
    Built(browse);
    // The text file listed first is dropped; the GIF moves into the selected first cell and plays.
    EXPECT_EQ(Names(browse), QStringList{"01.gif"});
    EXPECT_TRUE(browse.AnimationTimerActive());
    // The centre of the first cell, where the selected GIF is drawn.
    const QPoint centre(9 + 33, 4 + 33);
    QRgb shown[4];
    // Four ticks over a three-frame GIF: the fourth wraps back to the first frame.
    for (QRgb& colour : shown) {
        browse.AnimationTick();
        colour = browse.Strip().pixel(centre) & 0xFFFFFF;
    }
    EXPECT_EQ(shown[0], 0xFF0000u);
    EXPECT_EQ(shown[1], 0x00FF00u);
    EXPECT_EQ(shown[2], 0x0000FFu);
    EXPECT_EQ(shown[3], 0xFF0000u);

    browse.SwitchCategory(kProtectionCategory); // a still picture is selected: the animation stops
    EXPECT_FALSE(browse.AnimationTimerActive());
    browse.SwitchCategory(9);
    // The GIF category is selected again just before closing, so the animation timer is running
    // when Cancel must stop it.
    browse.CancelClick(); // closing stops both timers
    EXPECT_FALSE(browse.AnimationTimerActive());
    EXPECT_FALSE(browse.ThumbnailsPending());
}

TEST_F(WatermarkBrowseTest, LoadWatermarkCopiesIntoUserDefinedUnderTheNextFreeNumber) {
    const QString user = folders_.UserFolder;
    ASSERT_TRUE(QDir().mkpath(user));
    // With 01 and 03 present, the next number is one past the highest, 04, not the gap 02; the
    // copy keeps the source's extension, hence "04.PNG".
    ASSERT_TRUE(WriteSolidPng(user + "/01.png", {10, 10}, Qt::red));
    ASSERT_TRUE(WriteSolidPng(user + "/03.png", {10, 10}, Qt::red));
    Twatermark_browse browse(folders_);
    Show(browse);
    browse.ChooseWatermarkFile = [&](QWidget*) { return Mine("mine.PNG"); };
    browse.LoadWatermarkClick();
    EXPECT_EQ(browse.CurrentCategory(), kUserCategory);
    EXPECT_EQ(Names(browse), (QStringList{"01.png", "03.png", "04.PNG"}));
    EXPECT_TRUE(prompts_.Messages.isEmpty());

    // An unreadable picture is refused with a message and nothing is copied.
    browse.SwitchCategory(kProtectionCategory);
    // Even a refused load switches to User-defined, but the folder still holds its three files.
    browse.ChooseWatermarkFile = [&](QWidget*) { return Mine("broken.png"); };
    browse.LoadWatermarkClick();
    EXPECT_EQ(browse.CurrentCategory(), kUserCategory);
    EXPECT_EQ(QDir(user).entryList(QDir::Files).size(), 3);
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_EQ(prompts_.Captions.last(), "Tips");

    // Cancelling the open dialog changes nothing.
    browse.SwitchCategory(kProtectionCategory);
    // An empty path stands for a cancelled file dialog: the category does not change.
    browse.ChooseWatermarkFile = [](QWidget*) { return QString(); };
    browse.LoadWatermarkClick();
    EXPECT_EQ(browse.CurrentCategory(), kProtectionCategory);
}

TEST_F(WatermarkBrowseTest, LoadWatermarkCreatesUserDefinedAndScrollsToTheNewPicture) {
    // Twelve more pictures in Protection, so the numbering below depends only on the user folder.
    for (int k = 1; k <= 12; ++k) {
        ASSERT_TRUE(WriteSolidPng(Protection(QString("p%1.png").arg(k, 2, 10, QChar('0'))), {8, 8}, Qt::red));
    }
    Twatermark_browse browse(folders_);
    Show(browse);
    browse.ChooseWatermarkFile = [&](QWidget*) { return Mine("mine.PNG"); };
    // The first load creates the user folder; the tenth gets the two-digit name "10.PNG", and the
    // strip is scrolled fully right to show it.
    for (int k = 0; k < 10; ++k) {
        browse.LoadWatermarkClick();
    }
    EXPECT_TRUE(QFile::exists(folders_.UserFolder + "/10.PNG"));
    EXPECT_EQ(browse.PictureList().size(), 10);
    QScrollBar* scroll = browse.ScrollBox->horizontalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(WatermarkBrowseTest, DeleteAsksThenRemovesTheSelectedFile) {
    Twatermark_browse browse(folders_);
    Show(browse);
    QTest::mouseClick(browse.StripView, Qt::LeftButton, {}, QPoint(80, 30));
    // A "no" answer still records the question but keeps the file.
    prompts_.Answer = false;
    browse.DeleteClick();
    EXPECT_EQ(prompts_.Messages, QStringList{"Are you sure delete the image watermark?"});
    EXPECT_EQ(prompts_.Captions, QStringList{"Tips"});
    EXPECT_TRUE(QFile::exists(Protection("b.png")));

    prompts_.Answer = true;
    browse.DeleteClick();
    EXPECT_FALSE(QFile::exists(Protection("b.png")));
    Built(browse);
    EXPECT_EQ(Names(browse), (QStringList{"a.png", "c.png"}));
    // After the deletion the list is rebuilt without "b.png" and the selection goes to the first
    // cell.
    EXPECT_EQ(browse.SelectedIndex(), 0);
}

TEST_F(WatermarkBrowseTest, DeletingTheOnlyPictureLeavesAnEmptyStrip) {
    ASSERT_TRUE(QDir().mkpath(folders_.UserFolder));
    ASSERT_TRUE(WriteSolidPng(folders_.UserFolder + "/01.png", {10, 10}, Qt::red));
    Twatermark_browse browse(folders_);
    Show(browse);
    browse.SwitchCategory(kUserCategory);
    Built(browse);
    browse.DeleteClick();
    EXPECT_TRUE(browse.PictureList().isEmpty());
    EXPECT_EQ(browse.SelectedIndex(), -1);
    // With no cells left the strip is 656 wide.
    EXPECT_EQ(browse.Strip().width(), 656);
    // With nothing selected the question is still asked, which makes the second message; nothing
    // else happens.
    browse.DeleteClick(); // nothing selected: asked, and nothing else
    EXPECT_EQ(prompts_.Messages.size(), 2);
}

TEST_F(WatermarkBrowseTest, ExampleThatCannotBeDeletedGivesAMessageAndStays) {
    // Without the write bit on the folder, its entries cannot be removed by an ordinary user.
    ASSERT_TRUE(QFile(folder_.filePath("Example/Protection"))
                    .setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    // A process running as root would delete the file despite the permissions; only the immutable
    // flag stops it, and the test is skipped where that flag cannot be set.
    if (::geteuid() == 0) { // the superuser ignores permissions; an immutable file stays even for it
        if (!SetImmutable(Protection("a.png"), true)) {
            GTEST_SKIP() << "cannot make a file undeletable here";
        }
        immutable_ = Protection("a.png");
    }
    Twatermark_browse browse(folders_);
    Show(browse);
    const QImage strip = browse.Strip();
    browse.DeleteClick();
    EXPECT_TRUE(QFile::exists(Protection("a.png")));
    // Two messages: the confirmation question, answered with the recorder's Answer, and then the
    // failure.
    ASSERT_EQ(prompts_.Messages.size(), 2);
    EXPECT_TRUE(prompts_.Messages[1].startsWith("Can not delete this image watermark"));
    EXPECT_EQ(Names(browse), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(browse.SelectedIndex(), 0);
    EXPECT_FALSE(browse.ThumbnailsPending());
    // A refused deletion starts no rebuild, so the strip stays identical pixel for pixel.
    EXPECT_EQ(browse.Strip(), strip);
}

} // namespace

// The image editor on the offscreen platform with the real media engine, a clip made by ffmpeg
// and a gallery over a tiny examples folder: choosing pictures in the gallery for new layers and
// for the selected one, the size sliders and key frames, the layer's own fields and presets, and
// the picture remembered from the last run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "GalleryFixtures.h"
#include "GeneratedMedia.h"
#include "PromptRecorder.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/ImageEditor.h"
#include "editors/PicturePreviewBox.h"
#include "editors/WatermarkBrowse.h"
#include "layers/ImageLayer.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "settings/Settings.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWaitMs = 10000;
constexpr int64_t kSecond = 1000000;
constexpr int kAnimatedCategory = 9;
const QSize kBuiltInSize(160, 90);

// Two seconds at 10 pictures a second, 426 × 240.
QString Clip() {
    return GeneratedMedia(
        QStringLiteral("lumetra-editor-clips-" LUMETRA_FIXTURE_TAG), QStringLiteral("bars.mp4"),
        {"-f", "lavfi", "-i", "testsrc=size=426x240:rate=10:duration=2", "-c:v", "mpeg4", "-q:v", "2"});
}

QSize SizeOf(const TFastBMP& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}

// Every pixel of `area` in `picture` is red (compositing may leave a step of rounding).
bool AllRed(const QImage& picture, const TDrawnRect& area) {
    if (area.Right <= area.Left || area.Bottom <= area.Top) {
        return false;
    }
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qRed(pixel) < 250 || qGreen(pixel) > 5 || qBlue(pixel) > 5) {
                return false;
            }
        }
    }
    return true;
}

// A program folder whose examples hold one red 60 × 40 picture in "Protection" and one animated
// GIF in "Animated".
class ImageEditor : public testing::Test {
protected:
    void SetUp() override {
        const QDir root(folder_.path());
        ASSERT_TRUE(root.mkpath("Example/Protection"));
        ASSERT_TRUE(root.mkpath("Example/Animated"));
        ASSERT_TRUE(WriteSolidPng(RedPicture(), {60, 40}, Qt::red));
        ASSERT_TRUE(WriteTestGif(Gif(), {8, 8}, {{0xFF0000}, {0x00FF00}, {0x0000FF}}));
        gallery_ = std::make_unique<Twatermark_browse>(
            TGalleryFolders{root.filePath("Example"), root.filePath("data/User")});
        video_.FileName = Clip();
        video_.Duration = 2 * kSecond;
        state_.SecondsScale = true; // columns 10..110
    }

    QString ProgramFolder() const { return folder_.path() + QLatin1Char('/'); }
    QString RedPicture() const { return folder_.filePath("Example/Protection/a.png"); }
    QString Gif() const { return folder_.filePath("Example/Animated/01.gif"); }

    std::unique_ptr<TADD_IMAGE_FORM> Open() {
        auto editor = std::make_unique<TADD_IMAGE_FORM>(TEditorSources{layers_, state_, frame_, *decoder_,
                                                                       [this] { return &video_; },
                                                                       [] { return false; }},
                                                        *gallery_, ProgramFolder());
        editor->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->Display->Picture().isNull(); }, kWaitMs));
        return editor;
    }

    // "Browse" (or a double click on the preview box), then the first picture of `category` and
    // "Ok" (or "Cancel") in the gallery.
    void Pick(TADD_IMAGE_FORM& editor, int category, bool ok = true, bool byDoubleClick = false,
              bool replace = false) {
        QTimer::singleShot(0, gallery_.get(), [this, category, ok] {
            Twatermark_browse& gallery = *gallery_;
            if (category != gallery.CurrentCategory()) {
                gallery.SwitchCategory(category);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery.ThumbnailsPending(); }, kWaitMs));
            ok ? gallery.OkClick() : gallery.CancelClick();
        });
        if (byDoubleClick) {
            QTest::mouseDClick(editor.PaintBox1, Qt::LeftButton);
        } else if (replace) {
            editor.ReplacePictureClick();
        } else {
            editor.ZemButton10Click();
        }
    }

    // A drag of a size knob to `left` as the mouse makes it.
    static void DragKnob(TADD_IMAGE_FORM& editor, TSizeAxis axis, int left) {
        TZemButton* knob = axis == TSizeAxis::Width ? editor.WIDTH_JD : editor.HEIGHT_JD;
        emit knob->MouseDown();
        editor.SizeKnobMoved(axis, left);
        emit knob->MouseUp();
    }

    static void PressTimeline(TADD_IMAGE_FORM& editor, QPoint point) {
        editor.TimeLineMouseMove(point);
        editor.TimeLineMouseDown(point, false);
        editor.TimeLineMouseUp();
    }

    TImageLayer& Image(int index) { return dynamic_cast<TImageLayer&>(*layers_[index]); }

    TPromptRecorder prompts_;
    QTemporaryDir folder_;
    std::unique_ptr<Twatermark_browse> gallery_;
    TLayerList layers_;
    TEditorState state_;
    TFastBMP frame_;
    std::unique_ptr<TFFDecoder> decoder_ = MediaEngineInstance()->NewDecoder();
    TList_item video_;
};

TEST_F(ImageEditor, AGalleryPickMakesALayerWhosePixelsShowInThePreview) {
    auto editor = Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Image Watermark"));
    EXPECT_EQ(SizeOf(editor->PreviewPicture()), kBuiltInSize);

    // Nothing chosen yet: the built-in picture.
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers_.size(), 1u);
    EXPECT_TRUE(Image(0).FileName.isEmpty());
    EXPECT_EQ(SizeOf(Image(0).Picture), kBuiltInSize);
    EXPECT_GE(Image(0).X, 40);
    EXPECT_LE(Image(0).X, 59);
    EXPECT_EQ(Image(0).ScaleW, 100);
    EXPECT_EQ(Image(0).Opacity, 255);
    EXPECT_TRUE(Image(0).LoopAnimation);
    EXPECT_FALSE(AllRed(editor->Display->Picture(), Image(0).DrawnRect));

    // The red picture, chosen with no image layer selected, makes the next layer.
    state_.SelectedLayer = -1;
    Pick(*editor, kProtectionCategory);
    EXPECT_EQ(Image(0).FileName, QString()); // the first layer keeps its picture
    EXPECT_EQ(SizeOf(editor->PreviewPicture()), QSize(60, 40));
    EXPECT_EQ(TSettingsStore(ProgramFolder()).Read(SettingKeys::logo), RedPicture());
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers_.size(), 2u);
    EXPECT_EQ(Image(0).FileName, RedPicture());
    const TDrawnRect drawn = Image(0).DrawnRect;
    EXPECT_EQ(drawn.Right - drawn.Left, 60);
    EXPECT_EQ(drawn.Bottom - drawn.Top, 40);
    EXPECT_TRUE(AllRed(editor->Display->Picture(), drawn));
    EXPECT_EQ(editor->layer_list->count(), 2);

    // Dragged by its middle on the display.
    const double x0 = Image(0).X;
    const QPoint grip((drawn.Left + drawn.Right) / 2, (drawn.Top + drawn.Bottom) / 2);
    editor->DisplayMouseMove(grip, false);
    editor->DisplayMouseDown(grip);
    editor->DisplayMouseMove(grip + QPoint(43, 0), false);
    editor->DisplayMouseUp();
    EXPECT_NEAR(Image(0).X, x0 + 43 / 4.26, 0.3);
    EXPECT_EQ(editor->IMAGE_x->value(), QString::number(Image(0).X, 'f', 2).toDouble());
    EXPECT_TRUE(AllRed(editor->Display->Picture(), Image(0).DrawnRect));

    // Chosen with "Browse" while that layer is selected, the GIF is a new layer on top; the
    // selected one keeps its picture.
    PressTimeline(*editor, {30, 60});
    editor->ADD_KEYClick();
    const double x = Image(0).X;
    Pick(*editor, kAnimatedCategory);
    ASSERT_EQ(layers_.size(), 3u);
    EXPECT_EQ(state_.SelectedLayer, 0);
    EXPECT_EQ(Image(0).FileName, Gif());
    EXPECT_EQ(Image(1).FileName, RedPicture());

    // "Replace picture" gives the selected layer the chosen picture and keeps the rest.
    editor->layer_list->setCurrentRow(1);
    ASSERT_EQ(state_.SelectedLayer, 1);
    Pick(*editor, kAnimatedCategory, true, false, true);
    ASSERT_EQ(layers_.size(), 3u);
    EXPECT_EQ(Image(1).FileName, Gif());
    EXPECT_TRUE(Image(1).Animated);
    EXPECT_EQ(SizeOf(Image(1).Picture), QSize(8, 8));
    EXPECT_EQ(Image(1).X, x);
    EXPECT_EQ(Image(1).KeyFrames.size(), 1u);
    EXPECT_EQ(Image(1).DrawnRect.Right - Image(1).DrawnRect.Left, 8); // drawn at once
}

TEST_F(ImageEditor, DroppedPicturesBecomeLayersAndOtherFilesAreRefused) {
    auto editor = Open();
    const QString notes = folder_.filePath("notes.txt");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString jpeg = folder_.filePath("photo.png"); // a JPEG by its content, whatever its name
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(jpeg, "JPEG"));
    QSignalSpy refused(editor.get(), &TADD_IMAGE_FORM::FilesRefused);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(RedPicture()), QUrl::fromLocalFile(notes), QUrl::fromLocalFile(Gif()),
                   QUrl::fromLocalFile(jpeg)});
    // As the desktop delivers it: the drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layers_.size() == 3u; }, kWaitMs));
    // One layer each, as "Add" makes them, the last dropped on top and selected.
    EXPECT_EQ(Image(0).FileName, jpeg);
    EXPECT_EQ(Image(1).FileName, Gif());
    EXPECT_EQ(Image(2).FileName, RedPicture());
    EXPECT_EQ(SizeOf(Image(2).Picture), QSize(60, 40));
    EXPECT_GE(Image(2).X, 40);
    EXPECT_LE(Image(2).X, 59);
    EXPECT_EQ(state_.SelectedLayer, 0);
    EXPECT_EQ(editor->layer_list->count(), 3);
    EXPECT_EQ(Image(0).DrawnRect.Right - Image(0).DrawnRect.Left, 30); // drawn at once
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toStringList(), QStringList{notes});
}

TEST_F(ImageEditor, LoopingFollowsTheAnimationAndCancelChangesNothing) {
    auto editor = Open();
    EXPECT_FALSE(editor->KEEPLOOP->isEnabled());
    editor->ADD_TEXT_BUTTON->Click();
    Pick(*editor, kAnimatedCategory, true, false, true);
    EXPECT_TRUE(editor->PreviewAnimated());
    EXPECT_TRUE(editor->KEEPLOOP->isEnabled());
    editor->KEEPLOOP->click();
    EXPECT_FALSE(Image(0).LoopAnimation);

    // A still picture disables the box and leaves it as it was.
    Pick(*editor, kProtectionCategory, true, false, true);
    EXPECT_FALSE(editor->KEEPLOOP->isEnabled());
    EXPECT_FALSE(editor->KEEPLOOP->isChecked());
    EXPECT_EQ(Image(0).FileName, RedPicture());
    // A double click on the preview box is "Browse": with a layer selected, a new layer.
    Pick(*editor, kProtectionCategory, true, true);
    ASSERT_EQ(layers_.size(), 2u);
    EXPECT_EQ(Image(0).FileName, RedPicture());
    EXPECT_TRUE(Image(0).LoopAnimation);

    // "Cancel" neither changes the current picture nor the selected layer's.
    Pick(*editor, kAnimatedCategory, false);
    EXPECT_EQ(Image(0).FileName, RedPicture());
    EXPECT_EQ(SizeOf(editor->PreviewPicture()), QSize(60, 40));
    EXPECT_EQ(gallery_->SelectedPicturePath(), RedPicture());
}

TEST_F(ImageEditor, SizeSlidersScaleTheLayerAndItsKeys) {
    auto editor = Open();
    Pick(*editor, kProtectionCategory);
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_TRUE(editor->SIZE_LOCK->isChecked());

    DragKnob(*editor, TSizeAxis::Width, 711); // 21 pixels right of 100 %
    EXPECT_EQ(Image(0).ScaleW, 200);
    EXPECT_EQ(Image(0).ScaleH, 200);
    EXPECT_EQ(editor->HEIGHT_JD->x(), 711);
    EXPECT_EQ(editor->Label18->text(), QStringLiteral("200"));
    EXPECT_EQ(Image(0).DrawnRect.Right - Image(0).DrawnRect.Left, 240); // 200 % is four times as wide

    editor->SIZE_LOCK->click();
    DragKnob(*editor, TSizeAxis::Height, 680);
    EXPECT_EQ(Image(0).ScaleW, 200);
    EXPECT_EQ(Image(0).ScaleH, 52);
    EXPECT_EQ(editor->WIDTH_JD->x(), 711);

    // Two keys of different widths; going to each shows its width on the knob.
    PressTimeline(*editor, {30, 60});
    editor->ADD_KEYClick();
    PressTimeline(*editor, {80, 60});
    editor->ADD_KEYClick();
    DragKnob(*editor, TSizeAxis::Width, 690);
    ASSERT_EQ(Image(0).KeyFrames.size(), 2u);
    EXPECT_EQ(Image(0).KeyFrames[1]->ScaleW, 100);
    EXPECT_EQ(Image(0).KeyFrames[0]->ScaleW, 200);
    editor->PRV_KEYClick();
    EXPECT_EQ(editor->WIDTH_JD->x(), 711);
    EXPECT_EQ(editor->Label15->text(), QStringLiteral("200"));
    editor->NEXT_KEYClick();
    EXPECT_EQ(editor->WIDTH_JD->x(), 690);
    EXPECT_EQ(editor->HEIGHT_JD->x(), 680);

    // Between the keys the layer is drawn from them: a new size there becomes a key of its own.
    PressTimeline(*editor, {55, 60});
    DragKnob(*editor, TSizeAxis::Width, 669);
    ASSERT_EQ(Image(0).KeyFrames.size(), 3u);
    EXPECT_EQ(Image(0).KeyFrames[1]->KeyTime, 900000); // sorted between the two
    EXPECT_EQ(Image(0).KeyFrames[1]->ScaleW, 0);
    EXPECT_EQ(Image(0).KeyFrames[0]->ScaleW, 200);
    EXPECT_FALSE(editor->ADD_KEY->isEnabled());
}

TEST_F(ImageEditor, EditsTheLayersOwnFieldsAndLoadsThemBack) {
    auto editor = Open();
    Pick(*editor, kProtectionCategory);
    editor->ADD_TEXT_BUTTON->Click();

    // The picture is drawn 60 × 40 on the 426 × 240 video.
    editor->PresetClick(9);
    EXPECT_EQ(Image(0).X, 86); // 85.9
    EXPECT_EQ(Image(0).Y, 83); // 83.3
    EXPECT_EQ(editor->IMAGE_x->value(), 86);
    editor->PresetClick(1);
    EXPECT_EQ(Image(0).X, 5);
    EXPECT_EQ(Image(0).Y, 5);

    editor->AutoSizeCheck->click();
    EXPECT_TRUE(Image(0).AutoSize);
    EXPECT_DOUBLE_EQ(Image(0).AutoWidthRatio, 60.0 / 426);
    EXPECT_FALSE(editor->HEIGHT_JD->isEnabled());
    DragKnob(*editor, TSizeAxis::Width, 711); // auto size takes the new width
    EXPECT_DOUBLE_EQ(Image(0).AutoWidthRatio, 240.0 / 426);
    EXPECT_TRUE(editor->AutoSizeCheck->isChecked());

    editor->Effect_box->setCurrentIndex(3);
    editor->TITLE_box->setCurrentIndex(1);
    editor->TileGapKnobMoved(711);
    EXPECT_EQ(Image(0).BlendMode, 3);
    EXPECT_EQ(Image(0).Tiled, 1);
    EXPECT_EQ(Image(0).TileGap, 100);
    EXPECT_EQ(Image(0).DrawnRect, (TDrawnRect{-100, -100, -10, -10}));

    // A new layer shows its own values; selecting the first one again shows its.
    editor->ADD_TEXT_BUTTON->Click();
    EXPECT_EQ(editor->Effect_box->currentIndex(), 0);
    EXPECT_FALSE(editor->AutoSizeCheck->isChecked());
    EXPECT_TRUE(editor->HEIGHT_JD->isEnabled());
    editor->layer_list->setCurrentRow(1);
    EXPECT_EQ(editor->Effect_box->currentIndex(), 3);
    EXPECT_EQ(editor->TITLE_box->currentIndex(), 1);
    EXPECT_EQ(editor->Label9->text(), QStringLiteral("100"));
    EXPECT_TRUE(editor->AutoSizeCheck->isChecked());
    EXPECT_FALSE(editor->HEIGHT_JD->isEnabled());
    EXPECT_EQ(editor->Label15->text(), QStringLiteral("200"));
}

TEST_F(ImageEditor, StartsWithThePictureUsedLastUnlessItHasGone) {
    const struct {
        const char* What;
        QString Logo;
        QSize Preview;
    } cases[] = {
        {"remembered", RedPicture(), {60, 40}},
        {"gone", folder_.filePath("gone.png"), kBuiltInSize},
        {"none", QString(), kBuiltInSize},
    };
    for (const auto& c : cases) {
        TSettingsStore(ProgramFolder()).Write(SettingKeys::logo, c.Logo);
        layers_.clear();
        auto editor = Open();
        EXPECT_EQ(SizeOf(editor->PreviewPicture()), c.Preview) << c.What;
        editor->ADD_TEXT_BUTTON->Click();
        EXPECT_EQ(SizeOf(Image(0).Picture), c.Preview) << c.What;
    }
}

} // namespace

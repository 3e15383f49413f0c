// The image watermark editor "Image Watermark": the common editor frame plus the current picture
// in its preview box, the gallery ("Browse", or a double click on the box), the width and height
// sliders with their aspect lock, the blend mode, looping of animations, tiling with its gap, auto
// size and the nine position presets. "Add" makes an image layer from the current picture; a
// picture chosen while an image layer is selected makes a new layer, and "Replace picture" gives
// the selected layer the chosen picture instead. Pictures dropped on it become layers.
//
// The current picture starts as the built-in one, or the picture last used (setting `logo`), and
// survives closing and reopening. Created once at start-up and shown modally by the main window
// (see TEditorFrame for what it borrows); it borrows the gallery too, which must outlive it.
// Main thread only.
#pragma once

#include <array>
#include <optional>

#include <QRandomGenerator>

#include "editors/EditorFrame.h"
#include "editors/ImageEditorLogic.h"

class QCheckBox;
class QToolButton;
struct TMovingMarkPreset;
class TImageLayer;
class TPicturePreviewBox;
class Twatermark_browse;

class TADD_IMAGE_FORM : public TEditorFrame {
    Q_OBJECT
public:
    // programFolder (with its trailing separator) holds Setup.ini.
    TADD_IMAGE_FORM(TEditorSources sources, Twatermark_browse& gallery, QString programFolder,
                    QWidget* parent = nullptr);
    ~TADD_IMAGE_FORM() override;

    // The current picture: colours over white and the alpha as grey, and whether its file is
    // animated.
    const TFastBMP& PreviewPicture() const { return previewPicture_; }
    const TFastBMP& PreviewMask() const { return previewMask_; }
    bool PreviewAnimated() const { return previewAnimated_; }

    // The image editor's own controls.
    TPicturePreviewBox* PaintBox1;
    TZemButton* ZemButton10;    // opens the gallery
    TZemButton* ReplacePicture; // opens the gallery for the selected layer's picture
    QCheckBox* KEEPLOOP;
    TZemButton *WIDTH_JD, *HEIGHT_JD;
    QLabel *Label15, *Label18; // the width and height percentages
    QToolButton* SIZE_LOCK;    // down: the size knobs move together
    QDoubleSpinBox *IMAGE_x, *IMAGE_y;
    QComboBox* TITLE_box;
    TZemButton* TITLE_JD;
    QLabel* Label9;
    QCheckBox* AutoSizeCheck;
    QComboBox* Effect_box;
    std::array<TZemButton*, 9> ZemButtons{}; // ZemButton1 … ZemButton9, the presets
    TZemButton* ADD_TEXT_BUTTON;
    TZemButton* MovingMarkButton; // "Moving mark": the selected layer's preset

    // The handlers, also driven directly by tests.
    // Makes `fileName` the current picture and remembers it as the last one used. False, keeping
    // the current picture, when the file cannot be read.
    bool LoadPicture(const QString& fileName);
    void ZemButton10Click();
    void ReplacePictureClick();
    // Files dropped on the editor: each PNG, GIF or JPEG picture becomes a layer as "Add" makes
    // one (the last on top, selected); the rest is reported through FilesRefused.
    void DropFiles(const QStringList& paths);
    void KEEPLOOPClick(bool checked);
    void Effect_boxChange(int index);
    // `knobLeft`: where the mouse would put the pulled knob's left edge.
    void SizeKnobMoved(TSizeAxis axis, int knobLeft);
    void TileGapKnobMoved(int knobLeft);
    void TITLE_boxChange(int index);
    void AutoSizeCheckClick(bool checked);
    void PresetClick(int button); // 1..9
    void MovingMarkClick();
    // Gives the selected image layer the moving mark's `preset` (see TEditorFrame::ApplyMarkPreset).
    bool ApplyMovingMark(const TMovingMarkPreset& preset);

signals:
    // Dropped files that are not pictures; the program says they were not recognised.
    void FilesRefused(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    TLayerPtr CreateLayer() override;
    void LoadKindValues(TLayer& layer, int key) override;
    void ResetKindControls() override;

private:
    void ChoosePicture(bool replace);
    void CreatePictureControls();
    void CreateSizeControls();
    void CreateLayoutControls();
    bool ReadPicture(const QString& fileName);
    void ShowSizeKnobs(int scaleW, int scaleH);
    TImageLayer* SelectedImageLayer();
    // The selected image layer, or nullptr while Updating or when none is selected.
    TImageLayer* EditableLayer();
    // Applies `change` to the editable layer and redraws; nothing without one.
    template <class Change> void EditLayer(Change change);
    QSize FrameSize();

    Twatermark_browse& gallery_;
    QString programFolder_;
    QRandomGenerator random_;
    TFastBMP defaultPicture_; // the built-in picture and its mask
    TFastBMP defaultMask_;
    TFastBMP previewPicture_;
    TFastBMP previewMask_;
    bool previewAnimated_ = false;
    std::optional<int> sizeDragMouse_; // where the mouse held a size knob at its last move
};

/*
 * Builds and drives the image watermark editor on top of the shared editor frame. The constructor
 * takes over the frame's position boxes and Add button under this editor's own names, creates the
 * picture, size and layout controls, and sets the current picture to the built-in artwork or to
 * the last used file. Control handlers reach a layer only through EditableLayer, so handlers fired
 * while state_.Updating is set change nothing. Pictures arrive from the gallery, which also
 * updates the `logo` setting, or by drop, and dropped files are handled only after the drop event
 * has returned. The size knobs follow the mouse through sizeDragMouse_, which is set when a knob
 * is pressed and cleared when it is released.
 */
#include "editors/ImageEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QUrl>

#include "editors/DroppedPictures.h"
#include "editors/EditorControls.h"
#include "editors/EditorLayerList.h"
#include "editors/ImageEditorArtwork.h"
#include "editors/MovingMarkDialog.h"
#include "editors/PicturePreviewBox.h"
#include "editors/TextEditorLogic.h"
#include "editors/TimelineMath.h"
#include "editors/WatermarkBrowse.h"
#include "layers/PictureReader.h"
#include "platform/UserPrompts.h"
#include "settings/Settings.h"
#include "settings/SettingsWriteGuard.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/ZemButton.h"

namespace {

// Vertical pixel positions of the knob rows. The captions beside them are placed 2 pixels higher,
// so changing a row here keeps its caption level with it.
constexpr int kOpacityKnobTop = 204;
constexpr int kRotateKnobTop = 243;
constexpr int kWidthKnobTop = 137;
constexpr int kHeightKnobTop = 163;
constexpr int kTileKnobTop = 277;
// Three lefts by three tops give the nine preset buttons. MakePresetGrid pairs them row by row
// into ZemButtons, and PresetClick receives the button number.
constexpr std::array<int, 3> kPresetLefts = {654, 678, 702};
constexpr std::array<int, 3> kPresetTops = {309, 333, 357};
constexpr QRect kLayerList(745, 80, 144, 325); // lower than in the other editors, under the blend box

// The order matters: Effect_box's index is stored as the layer's BlendMode, and LoadKindValues
// selects it back by that same index.
const char* const kBlendModes[] = {"Normal",  "Linear Dodge", "Linear Burn", "Multiply",  "Screen",
                                   "Lighten", "Darken",       "Exclusion",   "Difference"};

// Two chain links joining the two size sliders.
QIcon ChainIcon() {
    // The pixmap size matches the icon size set on SIZE_LOCK, so the two links are drawn unscaled.
    QPixmap links(14, 26);
    links.fill(Qt::transparent);
    QPainter painter(&links);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawRoundedRect(QRectF(3, 2, 8, 12), 4, 4);
    // The second link starts at y 12, inside the first one's bottom curve, so the two outlines
    // overlap and read as joined.
    painter.drawRoundedRect(QRectF(3, 12, 8, 12), 4, 4);
    return QIcon(links);
}

} // namespace

TADD_IMAGE_FORM::TADD_IMAGE_FORM(TEditorSources sources, Twatermark_browse& gallery, QString programFolder,
                                 QWidget* parent)
    : TEditorFrame(std::move(sources), lkImage, QStringLiteral("Image Watermark"), parent), gallery_(gallery),
      programFolder_(std::move(programFolder)),
      random_(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())) {
    // The frame's own position boxes and Add button, kept under the names this editor's handlers
    // and tests use. They are not new widgets.
    IMAGE_x = PositionX;
    IMAGE_y = PositionY;
    IMAGE_x->setObjectName(QStringLiteral("IMAGE_x"));
    IMAGE_y->setObjectName(QStringLiteral("IMAGE_y"));
    IMAGE_x->move(520, 306);
    IMAGE_y->move(520, 334);
    ADD_TEXT_BUTTON = AddButton;
    ADD_TEXT_BUTTON->setObjectName(QStringLiteral("ADD_TEXT_BUTTON"));
    CloseButton->setObjectName(QStringLiteral("ZemButton11"));
    layer_list->setGeometry(kLayerList);
    Opacity_JD->move(Opacity_JD->x(), kOpacityKnobTop);
    Rotate_JD->move(Rotate_JD->x(), kRotateKnobTop);
    Label5->move(Label5->x(), kOpacityKnobTop - 2);
    Label6->move(Label6->x(), kRotateKnobTop - 2);
    ROTATE_X->move(497, kTileKnobTop - 4); // level with the layout box, under its heading
    CreatePictureControls();
    CreateSizeControls();
    CreateLayoutControls();
    ZemButtons = MakePresetGrid(20, kPresetLefts, kPresetTops, [this](int button) { PresetClick(button); });

    // The built-in artwork is split into the picture over white and its alpha as a grey mask. Both
    // halves are kept for new layers and as the starting preview.
    TPictureFrame builtIn = SplitOverWhite(DefaultWatermarkPicture());
    defaultPicture_ = std::move(builtIn.Picture);
    defaultMask_ = std::move(builtIn.Mask);
    previewPicture_ = defaultPicture_;
    previewMask_ = defaultMask_;
    // The picture used last, unless its file has gone since.
    const QString lastUsed = TSettingsStore(programFolder_).Read(SettingKeys::logo);
    // The gallery receives the setting's path even when that file has gone. CreateLayer passes the
    // gallery's selected path to new layers.
    gallery_.SetSelectedPicturePath(lastUsed);
    if (!lastUsed.isEmpty() && QFileInfo::exists(lastUsed)) {
        ReadPicture(lastUsed);
    }
    PaintBox1->SetPicture(previewPicture_);
    // Looping only means something for an animated picture, so the box is enabled only when the
    // starting picture has two or more frames.
    KEEPLOOP->setEnabled(previewAnimated_);
    setAcceptDrops(true);
}

TADD_IMAGE_FORM::~TADD_IMAGE_FORM() = default;

void TADD_IMAGE_FORM::CreatePictureControls() {
    PaintBox1 = new TPicturePreviewBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(497, 57, 120, 120);
    // A double click on the preview opens the gallery in the same way as Browse, which adds a
    // layer rather than replacing one.
    PaintBox1->DoubleClicked = [this] { ZemButton10Click(); };

    ZemButton10 = new TZemButton(this);
    ZemButton10->setObjectName(QStringLiteral("ZemButton10"));
    ZemButton10->SetPicture(MakeButtonStrip(QStringLiteral("Browse"), 88, 26));
    ZemButton10->move(618, 57);
    connect(ZemButton10, &TZemButton::Click, this, &TADD_IMAGE_FORM::ZemButton10Click);
    ReplacePicture = new TZemButton(this);
    ReplacePicture->setObjectName(QStringLiteral("ReplacePicture"));
    ReplacePicture->SetPicture(MakeButtonStrip(QStringLiteral("Replace picture"), 88, 22));
    ReplacePicture->move(618, 112);
    ReplacePicture->setToolTip(QStringLiteral("Choose another picture for the selected layer"));
    connect(ReplacePicture, &TZemButton::Click, this, &TADD_IMAGE_FORM::ReplacePictureClick);

    // Starts checked, matching the LoopAnimation value that NewImageLayer gives new layers.
    KEEPLOOP = MakeCheckBox(this, "KEEPLOOP", QStringLiteral("Keep looping."), {620, 92, 120, 20});
    KEEPLOOP->setChecked(true);
    connect(KEEPLOOP, &QCheckBox::clicked, this, &TADD_IMAGE_FORM::KEEPLOOPClick);

    Effect_box = new QComboBox(this);
    Effect_box->setObjectName(QStringLiteral("Effect_box"));
    for (const char* mode : kBlendModes) {
        Effect_box->addItem(QString::fromLatin1(mode));
    }
    Effect_box->setGeometry(743, 55, 146, 22);
    connect(Effect_box, &QComboBox::currentIndexChanged, this, &TADD_IMAGE_FORM::Effect_boxChange);
    Artwork().AddCaption({497, 36, 100, 16}, QStringLiteral("Picture:"));
    Artwork().AddCaption({743, 36, 146, 16}, QStringLiteral("Blend mode:"));
}

void TADD_IMAGE_FORM::CreateSizeControls() {
    WIDTH_JD = MakeKnob("WIDTH_JD", {ImageSizeSlider::kHundred, kWidthKnobTop});
    HEIGHT_JD = MakeKnob("HEIGHT_JD", {ImageSizeSlider::kHundred, kHeightKnobTop});
    ConnectKnob(WIDTH_JD, [this](int left) { SizeKnobMoved(TSizeAxis::Width, left); });
    ConnectKnob(HEIGHT_JD, [this](int left) { SizeKnobMoved(TSizeAxis::Height, left); });
    for (TZemButton* knob : {WIDTH_JD, HEIGHT_JD}) {
        // A press records the knob's own left edge as the mouse's last place, so the first move is
        // measured from there. Release clears it, and SizeKnobMoved then falls back to the knob's
        // position.
        connect(knob, &TZemButton::MouseDown, this, [this, knob] { sizeDragMouse_ = knob->x(); });
        connect(knob, &TZemButton::MouseUp, this, [this] { sizeDragMouse_.reset(); });
    }
    Label15 = MakeValueLabel(this, "Label15", QStringLiteral("100"), {640, kWidthKnobTop - 2, 24, 16});
    Label18 = MakeValueLabel(this, "Label18", QStringLiteral("100"), {640, kHeightKnobTop - 2, 24, 16});
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label18->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SIZE_LOCK = new QToolButton(this);
    SIZE_LOCK->setObjectName(QStringLiteral("SIZE_LOCK"));
    SIZE_LOCK->setCheckable(true);
    SIZE_LOCK->setChecked(true);
    SIZE_LOCK->setIcon(ChainIcon());
    SIZE_LOCK->setIconSize(QSize(14, 26));
    SIZE_LOCK->setGeometry(727, 136, 16, 42);
    SIZE_LOCK->setToolTip(QStringLiteral("Keep width and height together"));
    Artwork().AddTrack(WIDTH_JD, ImageSizeSlider::kLeft, ImageSizeSlider::kRight);
    Artwork().AddTrack(HEIGHT_JD, ImageSizeSlider::kLeft, ImageSizeSlider::kRight);
    Artwork().AddCaption(Label15, TCaptionSide::Left, QStringLiteral("W:"));
    Artwork().AddCaption(Label18, TCaptionSide::Left, QStringLiteral("H:"));
}

void TADD_IMAGE_FORM::CreateLayoutControls() {
    TITLE_box = new QComboBox(this);
    TITLE_box->setObjectName(QStringLiteral("TITLE_box"));
    TITLE_box->addItems({QStringLiteral("General"), QStringLiteral("Tile")});
    TITLE_box->setGeometry(555, kTileKnobTop - 4, 78, 22);
    connect(TITLE_box, &QComboBox::currentIndexChanged, this, &TADD_IMAGE_FORM::TITLE_boxChange);
    TITLE_JD = MakeKnob("TITLE_JD", {TileGapSlider::kLeft, kTileKnobTop});
    ConnectKnob(TITLE_JD, [this](int left) { TileGapKnobMoved(left); });
    Label9 = MakeValueLabel(this, "Label9", QStringLiteral("0"),
                            {TileGapSlider::kRight + 15, kTileKnobTop - 2, 19, 16});
    Artwork().AddCaption(ROTATE_X, TCaptionSide::Above, QStringLiteral("Factor"));
    Artwork().AddCaption(TITLE_box, TCaptionSide::Above, QStringLiteral("Layout"));
    Artwork().AddTrack(TITLE_JD, TileGapSlider::kLeft, TileGapSlider::kRight);
    Artwork().AddHeading({TileGapSlider::kLeft, kTileKnobTop - 15, 80, 12}, QStringLiteral("Tile gap"));

    AutoSizeCheck = MakeCheckBox(
        this, "AutoSizeCheck", QStringLiteral("Auto image size to adapt each videos."), {490, 382, 250, 20});
    connect(AutoSizeCheck, &QCheckBox::clicked, this, &TADD_IMAGE_FORM::AutoSizeCheckClick);

    MovingMarkButton = new TZemButton(this);
    MovingMarkButton->setObjectName(QStringLiteral("MovingMarkButton"));
    MovingMarkButton->SetPicture(MakeButtonStrip(QStringLiteral("Moving mark"), 86, 22));
    MovingMarkButton->move(497, 359); // under the position boxes
    connect(MovingMarkButton, &TZemButton::Click, this, &TADD_IMAGE_FORM::MovingMarkClick);
}

// --- the current picture -------------------------------------------------------------------------

bool TADD_IMAGE_FORM::ReadPicture(const QString& fileName) {
    // Only frame 0 is decoded. FrameCount still tells whether the file is animated. On failure, or
    // when the picture is empty, the preview and previewAnimated_ are left untouched.
    std::optional<TPictureFrame> frame = TPictureReader().Read(fileName, 0);
    if (!frame || frame->Picture.IsEmpty()) {
        return false;
    }
    previewAnimated_ = frame->FrameCount >= 2;
    previewPicture_ = std::move(frame->Picture);
    previewMask_ = std::move(frame->Mask);
    PaintBox1->SetPicture(previewPicture_);
    return true;
}

bool TADD_IMAGE_FORM::LoadPicture(const QString& fileName) {
    // An empty name counts as unreadable. Only a picture that actually loaded is written to the
    // setting, through GuardSettingsWrite.
    if (fileName.isEmpty() || !ReadPicture(fileName)) {
        return false;
    }
    GuardSettingsWrite(
        this, [this, &fileName] { TSettingsStore(programFolder_).Write(SettingKeys::logo, fileName); });
    return true;
}

void TADD_IMAGE_FORM::ZemButton10Click() {
    ChoosePicture(false);
}

void TADD_IMAGE_FORM::ReplacePictureClick() {
    ChoosePicture(true);
}

void TADD_IMAGE_FORM::ChoosePicture(bool replace) {
    // Playback is paused while the modal gallery is open and restarted afterwards only if it was
    // running. ResumeAfterSeek serves as the record of that and is cleared once used.
    state_.ResumeAfterSeek = Playing();
    PLAY_Timer.stop();
    const std::optional<QString> chosen = gallery_.Browse();
    // Lets events queued while the gallery was open run before playback restarts and the picture
    // loads.
    QCoreApplication::processEvents();
    if (state_.ResumeAfterSeek) {
        PLAY_Timer.start();
        state_.ResumeAfterSeek = false;
    }
    // "Cancel" leaves everything as it was, the selected layer's picture included.
    if (!chosen || !LoadPicture(*chosen)) {
        return;
    }
    // The box follows the newly loaded picture even when no layer is selected, so an Add that
    // comes later starts from the right state.
    KEEPLOOP->setEnabled(previewAnimated_);
    TImageLayer* layer = EditableLayer();
    if (layer == nullptr) {
        return; // the picture waits for "Add"
    }
    if (!replace) {
        // A picture chosen while a layer is selected is a new layer: the selected one keeps its
        // own unless "Replace picture" asked for the change.
        AddLayer(CreateLayer());
        return;
    }
    // The size comes from previewPicture_, which LoadPicture has just filled from the chosen file.
    // When the layer cannot load the file, it keeps its old picture and nothing is redrawn.
    if (ReplaceLayerPicture(*layer, *chosen, QSize(previewPicture_.Width(), previewPicture_.Height()),
                            AutoSizeCheck->isChecked(), FrameSize())) {
        // The mark is planned again because the layer's picture size may have changed.
        ReplanMark(*layer);
        RenderPreview();
        layer_list->viewport()->update(); // its row shows the new picture
    }
}

// --- dropped files -------------------------------------------------------------------------------

namespace {

// Only local files count. Other URLs in the drag, such as web links, are dropped here, and a drag
// with none of them is not accepted.
QStringList LocalFiles(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

} // namespace

void TADD_IMAGE_FORM::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TADD_IMAGE_FORM::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    // Accepted even when no path is local. DropFiles then has an empty list and adds nothing.
    event->acceptProposedAction();
    // After the drop has finished, so the file manager is not kept waiting for a message.
    QMetaObject::invokeMethod(
        this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}

void TADD_IMAGE_FORM::DropFiles(const QStringList& paths) {
    // Pictures are added in the order SortDroppedFiles returns them, each as its own layer. Unlike
    // CreateLayer, the dropped path is used instead of the gallery's, and no frame size is passed.
    const TDroppedFiles dropped = SortDroppedFiles(paths);
    for (const QString& picture : dropped.Pictures) {
        // NewImageLayer returns a unique_ptr; release hands that ownership to the TLayerPtr that
        // AddLayer receives.
        AddLayer(TLayerPtr(NewImageLayer(defaultPicture_, defaultMask_, picture, random_).release()));
    }
    if (!dropped.Others.isEmpty()) {
        emit FilesRefused(dropped.Others);
    }
}

// --- creating and loading ------------------------------------------------------------------------

TLayerPtr TADD_IMAGE_FORM::CreateLayer() {
    // The new layer starts with the built-in picture and mask together with the gallery's selected
    // path. The current frame size becomes its reference size.
    return TLayerPtr(
        NewImageLayer(defaultPicture_, defaultMask_, gallery_.SelectedPicturePath(), random_, FrameSize())
            .release());
}

void TADD_IMAGE_FORM::ShowSizeKnobs(int scaleW, int scaleH) {
    // Scale 100 maps to knob kLeft + 21. For example, scale 30 gives 30 × 0.21 = 6.3, rounded to
    // 6, so kLeft + 6. The labels show the scale itself, not the knob's position.
    WIDTH_JD->move(ImageSizeSlider::KnobForScale(scaleW), WIDTH_JD->y());
    HEIGHT_JD->move(ImageSizeSlider::KnobForScale(scaleH), HEIGHT_JD->y());
    Label15->setText(QString::number(scaleW));
    Label18->setText(QString::number(scaleH));
}

void TADD_IMAGE_FORM::LoadKindValues(TLayer& layer, int key) {
    auto* image = dynamic_cast<TImageLayer*>(&layer);
    if (image == nullptr) {
        return;
    }
    // A non-negative key means a key frame is selected. Only its scale is shown, and an index past
    // the end shows nothing at all.
    if (key >= 0) {
        if (key < static_cast<int>(image->KeyFrames.size())) {
            ShowSizeKnobs(image->KeyFrames[key]->ScaleW, image->KeyFrames[key]->ScaleH);
        }
        return; // the rest belongs to the layer, not to a key
    }
    // The preview switches to the layer's own picture. The next Add or drop still uses the
    // gallery's selected path, not this picture.
    previewPicture_ = image->Picture;
    previewMask_ = image->Mask;
    PaintBox1->SetPicture(previewPicture_);
    ShowSizeKnobs(image->ScaleW, image->ScaleH);
    TITLE_JD->move(TileGapSlider::KnobForGap(image->TileGap), TITLE_JD->y());
    Label9->setText(QString::number(image->TileGap));
    // These setters fire the change handlers. Those handlers reach the layer only through
    // EditableLayer, which gives nullptr while state_.Updating is set.
    TITLE_box->setCurrentIndex(image->Tiled != 0 ? 1 : 0);
    AutoSizeCheck->setChecked(image->AutoSize);
    HEIGHT_JD->setEnabled(!image->AutoSize);
    Effect_box->setCurrentIndex(image->BlendMode);
    KEEPLOOP->setChecked(image->LoopAnimation);
    // Looping can be changed for any animated layer, whatever picture was chosen last.
    KEEPLOOP->setEnabled(image->Animated);
}

void TADD_IMAGE_FORM::ResetKindControls() {
    // Knobs and labels go back to 100 %, and the tile gap knob to its zero end.
    ShowSizeKnobs(100, 100);
    TITLE_JD->move(TileGapSlider::kLeft, TITLE_JD->y());
    Label9->setText(QStringLiteral("0"));
}

// --- editing -------------------------------------------------------------------------------------

QSize TADD_IMAGE_FORM::FrameSize() {
    return {FrameBitmap().Width(), FrameBitmap().Height()};
}

TImageLayer* TADD_IMAGE_FORM::SelectedImageLayer() {
    return dynamic_cast<TImageLayer*>(SelectedOwnLayer());
}

TImageLayer* TADD_IMAGE_FORM::EditableLayer() {
    // Every handler edits through here, so controls filled while Updating is set never write back
    // into the layer.
    return state_.Updating ? nullptr : SelectedImageLayer();
}

template <class Change> void TADD_IMAGE_FORM::EditLayer(Change change) {
    if (TImageLayer* layer = EditableLayer()) {
        change(*layer);
        RenderPreview();
    }
}

void TADD_IMAGE_FORM::KEEPLOOPClick(bool checked) {
    EditLayer([checked](TImageLayer& layer) { layer.LoopAnimation = checked; });
}

void TADD_IMAGE_FORM::Effect_boxChange(int index) {
    EditLayer([index](TImageLayer& layer) { layer.BlendMode = index; });
}

void TADD_IMAGE_FORM::TITLE_boxChange(int index) {
    // Index 1 is "Tile". Any other index, including -1 for an empty box, stores 0.
    EditLayer([index](TImageLayer& layer) { layer.Tiled = index == 1 ? 1 : 0; });
}

void TADD_IMAGE_FORM::TileGapKnobMoved(int knobLeft) {
    // Positions off the gap track are ignored. Otherwise the knob moves even with no editable
    // layer, and the label changes only when a layer takes the new gap.
    if (!TileGapSlider::KnobCanMoveTo(knobLeft)) {
        return;
    }
    TITLE_JD->move(knobLeft, TITLE_JD->y());
    EditLayer([this, knobLeft](TImageLayer& layer) {
        layer.TileGap = TileGapSlider::GapForKnob(knobLeft);
        Label9->setText(QString::number(layer.TileGap));
    });
}

void TADD_IMAGE_FORM::SizeKnobMoved(TSizeAxis axis, int knobLeft) {
    // With no layers at all, the knobs stay where they are.
    if (Logic().Layers().empty()) {
        return;
    }
    // The knobs follow the mouse's movement since its last move, not its place: one held at the
    // end of its track lets the other catch up.
    const TZemButton* pulled = axis == TSizeAxis::Width ? WIDTH_JD : HEIGHT_JD;
    // For example, with the last mouse place at 150 and the new one at 155, the distance is 5
    // whatever the knobs' present positions. Without a recorded press, the pulled knob's left edge
    // is used as the reference.
    const int distance = knobLeft - sizeDragMouse_.value_or(pulled->x());
    sizeDragMouse_ = knobLeft;
    const bool locked = SIZE_LOCK->isChecked();
    // When locked, both knobs move by the same distance. A knob is left where it is when that move
    // would take it off the track.
    const TSizeKnobs knobs = DragSizeKnob({WIDTH_JD->x(), HEIGHT_JD->x()}, axis, distance, locked);
    WIDTH_JD->move(knobs.Width, WIDTH_JD->y());
    HEIGHT_JD->move(knobs.Height, HEIGHT_JD->y());
    TImageLayer* layer = EditableLayer();
    if (layer == nullptr) {
        return;
    }
    // Called before SetScaleFromKnobs, which writes into whatever key layer.SelectedKey names at
    // that moment.
    Logic().KeyForEditAtPlayhead(); // between keys the new size goes into a key there
    SetScaleFromKnobs(*layer, knobs, axis, locked);
    ReplanMark(*layer);
    // When unlocked, only the dragged axis's label changes, because only that scale was written.
    if (locked || axis == TSizeAxis::Width) {
        Label15->setText(QString::number(layer->ScaleW));
    }
    if (locked || axis == TSizeAxis::Height) {
        Label18->setText(QString::number(layer->ScaleH));
    }
    // Lets queued repaints of the moved knobs and labels run before the preview is redrawn.
    QCoreApplication::processEvents();
    if (AutoSizeCheck->isChecked()) {
        // Off and on again: the picture is drawn at the new scale, and auto size takes that size.
        AutoSizeCheck->setChecked(false);
        AutoSizeCheckClick(false);
        AutoSizeCheck->setChecked(true);
        AutoSizeCheckClick(true);
    } else {
        RenderPreview();
    }
    if (Logic().KeyAddedByEdit()) {
        TimeLinePaint(); // the key made at the playhead shows
    }
}

void TADD_IMAGE_FORM::AutoSizeCheckClick(bool checked) {
    // Checked before enabling or disabling the height knob, so filling the controls never changes
    // whether that knob is enabled.
    if (state_.Updating) {
        return;
    }
    HEIGHT_JD->setEnabled(!checked);
    EditLayer([this, checked](TImageLayer& layer) { CaptureImageAutoSize(layer, checked, FrameSize()); });
}

void TADD_IMAGE_FORM::PresetClick(int button) {
    TImageLayer* layer = EditableLayer();
    // Buttons outside 1..9 are ignored. The positions are fractions of the frame size, so without
    // a decoded frame there is nothing to place against.
    if (layer == nullptr || button < 1 || button > 9 || FrameBitmap().IsEmpty()) {
        return;
    }
    const QPoint position =
        ImagePresetPosition(button, QSize(layer->PictureWidth, layer->PictureHeight), FrameSize());
    // Through the boxes' own change handling, which also moves a key frame under the playhead.
    IMAGE_x->setValue(position.x());
    IMAGE_y->setValue(position.y());
    RenderPreview();
}

void TADD_IMAGE_FORM::MovingMarkClick() {
    TImageLayer* layer = EditableLayer();
    if (layer == nullptr) {
        Prompts().ShowMessage(this, QStringLiteral("Please select an image watermark first."),
                              QStringLiteral("Tips"), TPromptIcon::Information);
        return;
    }
    // The dialog opens with the layer's current moving mark. Cancelling leaves the layer
    // unchanged.
    if (const std::optional<TMovingMarkPreset> preset = AskMovingMark(this, layer->MovingMark)) {
        ApplyMovingMark(*preset);
    }
}

bool TADD_IMAGE_FORM::ApplyMovingMark(const TMovingMarkPreset& preset) {
    TImageLayer* layer = EditableLayer();
    // Looks up the editable layer again rather than taking one from the caller, so it gives false
    // while Updating is set or when no image layer is selected.
    return layer != nullptr && ApplyMarkPreset(*layer, preset);
}

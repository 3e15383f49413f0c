/*
 * Builds and runs the effect dialog: the constructor zeroes the shared effect values, lays out the
 * controls over a drawn background, wires three timers and opens the overlay film for the pass.
 * Each showing activates through a queued call after the window is up, opening the selected video
 * on the main window's decoder and showing its first picture; done() undoes that and restores the
 * saved values on rejection. Control handlers go through TEffectDialogLogic for values and knob
 * positions, then ShowLogicState copies that state onto the widgets and RenderEffected redraws the
 * right-hand picture. Playback is Timer1 decoding one picture per tick, held while any knob is
 * dragged.
 */
#include "editors/EffectDialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "editors/EffectDialogArtwork.h"
#include "editors/EffectPreviewPlayback.h"
#include "media/DecoderFilmSource.h"
#include "media/MediaEngine.h"
#include "platform/UserPrompts.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

// Listed in tag order, the same order as TEffectChoice, so button `tag` selects the effect with
// that number.
const char* const kEffectLabels[kEffectChoiceCount] = {
    "Lightness", "Contrast", "Saturation", "Mosaic", "Blur", "Sharpen", "Emboss", "Noise", "Old Film"};
// Buttons sit 65 px apart from the seek bar's left edge: tag 8 starts at 37 + 8 × 65 = 557 and
// ends at 619.
constexpr int kEffectButtonWidth = 62;
constexpr int kEffectButtonGap = 3;
// One cell of a mirror switch's strip; MakeSwitchStrip lays four of these side by side.
constexpr QSize kSwitchSize(150, 28);

// The button belongs to `parent` through Qt's parent-child ownership, so the dialog deletes it.
TZemButton* MakeButton(QWidget* parent, const char* name, const QImage& strip, QPoint position) {
    auto* button = new TZemButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetPicture(strip);
    button->move(position);
    return button;
}

// The strip is drawn at the place's own size, so the rectangle sets both the artwork and the
// position.
TZemButton* MakeLabelledButton(QWidget* parent, const char* name, const QString& label, const QRect& place) {
    return MakeButton(parent, name, MakeButtonStrip(label, place.width(), place.height()), place.topLeft());
}

// The black window colour with auto-fill makes the margins left by an aspect-kept picture, and an
// empty box after clear(), show black.
QLabel* MakePictureBox(QWidget* parent, const char* name, const QRect& place) {
    auto* box = new QLabel(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setAlignment(Qt::AlignCenter);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::black);
    box->setPalette(palette);
    return box;
}

// Fits the picture inside the box without distortion: a 640×480 picture in a 286×214 box becomes
// 285×214.
void ShowScaled(QLabel* box, const QImage& picture) {
    box->setPixmap(
        QPixmap::fromImage(picture.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// A deep copy in a format that does not depend on the bitmap it came from.
QImage PictureOf(TFastBMP bitmap) {
    // The conversion yields a new image, so the label keeps its picture while frame_ is
    // overwritten by the next decode.
    return bitmap.AsQImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// logic_ is given the same borrowed settings and pass, so both edit one set of values.
Teffect_form::Teffect_form(TEffectDialogSources sources, QWidget* parent)
    : QDialog(parent), settings_(sources.Settings), pass_(sources.Pass), decoder_(sources.Decoder),
      selectedFile_(std::move(sources.SelectedFile)),
      film_(std::make_unique<TDecoderFilmSource>(std::move(sources.FilmDecoder))),
      logic_(sources.Settings, sources.Pass), background_(MakeEffectBackground()) {
    setWindowTitle(QStringLiteral("Effect"));
    setFixedSize(EffectLayout::kWindow);
    // Written directly rather than through the logic, so no scratch rebuild happens here.
    settings_ = TEffectSettings{};
    CreateControls();

    // Only ShowPlaying starts or stops this timer.
    Timer1.setInterval(kPlaybackInterval);
    connect(&Timer1, &QTimer::timeout, this, &Teffect_form::Timer1Timer);
    errorClose_.setSingleShot(true);
    errorClose_.setInterval(kErrorCloseDelay);
    connect(&errorClose_, &QTimer::timeout, this, [this] {
        Prompts().ShowMessage(this, QStringLiteral("Open File Error!"), QStringLiteral("Tips"),
                              TPromptIcon::Information);
        reject();
    });
    // A single-shot timer restarted while pending only pushes its timeout back, so several busy
    // renders in a row give one redraw.
    busyRetry_.setSingleShot(true);
    busyRetry_.setInterval(kBusyRetryInterval);
    connect(&busyRetry_, &QTimer::timeout, this, &Teffect_form::RenderEffected);

    // Runs last, once the controls and timers exist, because a failure shows a prompt and arms
    // errorClose_.
    OpenFilm(sources.ProgramFolder);
}

// The pass keeps the film pointer: the dialog outlives every pass (see the header).
Teffect_form::~Teffect_form() = default;

// ProgramFolder ends with a separator, so appending "Data" names the Data folder inside it.
void Teffect_form::OpenFilm(const QString& programFolder) {
    filmAvailable_ = film_->Open(QDir(programFolder + QStringLiteral("Data")).filePath(kOldFilmClipName));
    if (filmAvailable_) {
        // The pass keeps this raw pointer; film_ keeps the source alive for the dialog's lifetime.
        pass_.SetFilm(film_.get());
        return;
    }
    // On failure the pass gets no film, and filmAvailable_ keeps the Old Film button disabled in
    // ShowLogicState.
    film_->Close();
    pass_.SetFilm(nullptr);
    Prompts().ShowMessage(this, QStringLiteral("Can not find required files, please reinstall!"),
                          QStringLiteral("Tips"), TPromptIcon::Information);
    CloseWithOpenError();
}

// --- controls ------------------------------------------------------------------------------------

void Teffect_form::CreateControls() {
    using namespace EffectLayout;
    Image32 = MakePictureBox(this, "Image32", kOriginalPicture);
    Image = MakePictureBox(this, "Image", kEffectedPicture);

    // One blank strip serves both knobs.
    const QImage knob = MakeButtonStrip(QString(), kKnob.width(), kKnob.height());
    JD_Button = MakeButton(this, "JD_Button", knob, {EffectSeekBar::kStart, kSeekKnobTop});
    ConnectKnob(JD_Button, [this](int left) { SeekBarMoved(left); });
    EJD_BUTTON = MakeButton(this, "EJD_BUTTON", knob, {EffectSlider::kCentre, kValueKnobTop});
    ConnectKnob(EJD_BUTTON, [this](int left) { ValueSliderMoved(left); });
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label's left edge is 524 + 16 + 12 = 552, past the farthest place the value knob can
    // reach.
    Label1->setGeometry(EffectSlider::kRight + kKnob.width() + 12, kValueKnobTop - 1, 48, 20);

    // playTop is 280, a row below the seek knob.
    const int playTop = kSeekKnobTop + 28;
    Play_Button = MakeLabelledButton(this, "Play_Button", QStringLiteral("Play"), {37, playTop, 70, 28});
    // Pause shares Play's rectangle; ShowPlaying keeps exactly one of the two visible.
    Pause_Button = MakeLabelledButton(this, "Pause_Button", QStringLiteral("Pause"), {37, playTop, 70, 28});
    Stop_Button = MakeLabelledButton(this, "Stop_Button", QStringLiteral("Stop"), {113, playTop, 70, 28});
    Pause_Button->hide();
    connect(Play_Button, &TZemButton::Click, this, &Teffect_form::PlayClick);
    connect(Pause_Button, &TZemButton::Click, this, &Teffect_form::PauseClick);
    connect(Stop_Button, &TZemButton::Click, this, &Teffect_form::StopClick);

    CreateEffectButtons();
    CreateSwitches();

    RESET_BUTTON =
        MakeLabelledButton(this, "RESET_BUTTON", QStringLiteral("Reset"), {404, kSwitchTop, 100, 28});
    RESETALL_BUTTON =
        MakeLabelledButton(this, "RESETALL_BUTTON", QStringLiteral("Reset All"), {513, kSwitchTop, 110, 28});
    connect(RESET_BUTTON, &TZemButton::Click, this, &Teffect_form::ResetClick);
    connect(RESETALL_BUTTON, &TZemButton::Click, this, &Teffect_form::ResetAllClick);

    // Centres a 32 px button row in the bottom bar: 472 + (540 − 472 − 32) / 2 = 490.
    const int bottomTop = kBottomBarTop + (kWindow.height() - kBottomBarTop - 32) / 2;
    OK_Button = MakeLabelledButton(this, "OK_Button", QStringLiteral("OK"), {427, bottomTop, 90, 32});
    Cancel_Button =
        MakeLabelledButton(this, "Cancel_Button", QStringLiteral("Cancel"), {533, bottomTop, 90, 32});
    connect(OK_Button, &TZemButton::Click, this, &QDialog::accept);
    SetDefaultButton(*this, *OK_Button);
    connect(Cancel_Button, &TZemButton::Click, this, &QDialog::reject);
}

void Teffect_form::CreateEffectButtons() {
    for (int tag = 0; tag < kEffectChoiceCount; ++tag) {
        const QRect place(EffectSeekBar::kLeft + tag * (kEffectButtonWidth + kEffectButtonGap),
                          EffectLayout::kEffectButtonTop, kEffectButtonWidth, 28);
        const QByteArray name = "ZemButton" + QByteArray::number(tag);
        ZemButtons[tag] =
            MakeLabelledButton(this, name.constData(), QString::fromLatin1(kEffectLabels[tag]), place);
        // `tag` is captured by value, so each button reports its own index.
        connect(ZemButtons[tag], &TZemButton::Click, this, [this, tag] { EffectButtonClick(tag); });
    }
}

// Each mirror is a pair of pictures in one place, one shown at a time: the switch off, the switch on.
void Teffect_form::CreateSwitches() {
    const QPoint flipH(EffectSeekBar::kLeft, EffectLayout::kSwitchTop);
    // The second switch starts at 37 + 150 + 16 = 203.
    const QPoint flipV(EffectSeekBar::kLeft + kSwitchSize.width() + 16, EffectLayout::kSwitchTop);
    const QString mirrorH = QStringLiteral("Mirror Left-Right");
    const QString mirrorV = QStringLiteral("Mirror Top-Bottom");
    Image_sp1 = MakeButton(this, "Image_sp1", MakeSwitchStrip(mirrorH, false, kSwitchSize), flipH);
    Image_sp2 = MakeButton(this, "Image_sp2", MakeSwitchStrip(mirrorH, true, kSwitchSize), flipH);
    Image_cz1 = MakeButton(this, "Image_cz1", MakeSwitchStrip(mirrorV, false, kSwitchSize), flipV);
    Image_cz2 = MakeButton(this, "Image_cz2", MakeSwitchStrip(mirrorV, true, kSwitchSize), flipV);
    // Image_sp1 is the unticked picture, so clicking it turns the mirror on; ShowLogicState then
    // swaps which of the pair is visible.
    connect(Image_sp1, &TZemButton::Click, this, [this] { FlipHClick(true); });
    connect(Image_sp2, &TZemButton::Click, this, [this] { FlipHClick(false); });
    connect(Image_cz1, &TZemButton::Click, this, [this] { FlipVClick(true); });
    connect(Image_cz2, &TZemButton::Click, this, [this] { FlipVClick(false); });
}

// A knob follows the mouse with its middle while the button is held; the preview waits meanwhile.
void Teffect_form::ConnectKnob(TZemButton* knob, const std::function<void(int)>& moved) {
    // Only the knob that received the press follows later moves.
    connect(knob, &TZemButton::MouseDown, this, [this, knob] {
        draggedKnob_ = knob;
        HoldPlayback();
    });
    // Releasing either knob ends the drag and resumes playback if the press had paused it.
    connect(knob, &TZemButton::MouseUp, this, [this] {
        draggedKnob_ = nullptr;
        ReleasePlayback();
    });
    connect(knob, &TZemButton::MouseMove, this, [this, knob, moved](QPoint position) {
        if (draggedKnob_ == knob) {
            // The mouse position is taken relative to the knob, so it is added to the knob's x:
            // with the knob at 300, width 16 and the pointer at 12, the new left is 300 + 12 − 8 =
            // 304.
            moved(knob->x() + position.x() - knob->width() / 2);
        }
    });
}

// --- opening and closing -------------------------------------------------------------------------

void Teffect_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Run once the window is up, so that a failure can close it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // isVisible skips the work when the dialog closed before the queued call ran;
            // activated_ stops a repeated show event from reopening the video while the dialog is
            // open.
            if (isVisible() && !activated_ && !FormActivate()) {
                CloseWithOpenError();
            }
        },
        Qt::QueuedConnection);
}

bool Teffect_form::FormActivate() {
    // Set before anything can fail, so done() still cancels and closes the decoder after a failed
    // open.
    activated_ = true;
    // Saves the values for Cancel and selects Lightness with its knob.
    logic_.Activate();
    ShowPlaying(false);
    JD_Button->move(EffectSeekBar::kStart, JD_Button->y());
    ShowLogicState();

    // With no callback or an empty name this returns false and the caller closes the dialog with
    // the open error.
    const QString fileName = selectedFile_ ? selectedFile_() : QString();
    // The output depth is set before the file is opened.
    decoder_.SetOutputDepth(24);
    if (fileName.isEmpty() || !decoder_.Open(fileName)) {
        return false;
    }
    // A negative duration counts as unknown; the seek knob is then disabled and SeekBarMoved
    // ignores it.
    videoDuration_ = std::max<int64_t>(decoder_.FileDuration(), 0);
    JD_Button->setEnabled(videoDuration_ > 0);
    // The empty callback means no events are processed while the first picture decodes.
    if (!EffectPlayback::DecodeNextLooping(decoder_, {}) || !decoder_.CopyPicture(frame_)) {
        return false;
    }
    ShowPicture();
    return true;
}

// The message and the reject come from errorClose_, after kErrorCloseDelay.
void Teffect_form::CloseWithOpenError() {
    Timer1.stop();
    errorClose_.start();
}

void Teffect_form::done(int result) {
    Timer1.stop();
    busyRetry_.stop();
    // Cleared so a mouse release arriving after the close neither restarts Timer1 nor moves a
    // knob.
    resumeAfterDrag_ = false;
    draggedKnob_ = nullptr;
    // Only an activated dialog has values saved by Activate to restore; OK keeps the current ones.
    if (activated_) {
        if (result == QDialog::Rejected) {
            logic_.Cancel();
        }
        activated_ = false;
        decoder_.Close();
    }
    // Placed outside the activated_ check, so pictures are cleared even when activation never ran.
    ClearPictures(); // the next opening shows its own video only
    QDialog::done(result);
}

void Teffect_form::paintEvent(QPaintEvent*) {
    // The background is exactly the window's fixed size and is drawn from the top-left corner; the
    // child widgets draw over it.
    QPainter(this).drawImage(0, 0, background_);
}

// --- effect values -------------------------------------------------------------------------------

void Teffect_form::EffectButtonClick(int tag) {
    // Tags outside 0..8 are ignored.
    if (tag < 0 || tag >= kEffectChoiceCount) {
        return;
    }
    logic_.Select(static_cast<TEffectChoice>(tag));
    ShowLogicState();
}

void Teffect_form::ValueSliderMoved(int left) {
    // The preview is redrawn only when the rounded value changes; ShowLogicState still runs
    // because the logic stores a clamped knob position.
    if (logic_.MoveSlider(left)) {
        RenderEffected();
    }
    ShowLogicState();
}

void Teffect_form::ResetClick() {
    logic_.Reset();
    ShowLogicState();
    // Reset always redraws, even when the value was already 0.
    RenderEffected();
}

void Teffect_form::ResetAllClick() {
    logic_.ResetAll();
    ShowLogicState();
    RenderEffected();
}

void Teffect_form::FlipHClick(bool on) {
    logic_.SetFlipH(on);
    ShowLogicState();
    RenderEffected();
}

void Teffect_form::FlipVClick(bool on) {
    logic_.SetFlipV(on);
    ShowLogicState();
    RenderEffected();
}

void Teffect_form::ShowLogicState() {
    const int current = static_cast<int>(logic_.Current());
    for (int tag = 0; tag < kEffectChoiceCount; ++tag) {
        // Without the overlay film the old-film value cannot be set in this run.
        const bool available = filmAvailable_ || tag != static_cast<int>(TEffectChoice::OldFilm);
        // The selected effect's button is disabled to mark the selection, and Old Film is disabled
        // when no film was opened.
        ZemButtons[tag]->setEnabled(tag != current && available);
    }
    // The knob is placed where the logic puts it for the value: Lightness at 255 sits at 524.
    EJD_BUTTON->move(logic_.SliderLeft(), EJD_BUTTON->y());
    Label1->setText(QString::number(logic_.CurrentValue()));
    // Each mirror has two buttons; exactly one of each pair is visible, matching the 0/1 flag.
    Image_sp1->setVisible(settings_.FlipH == 0);
    Image_sp2->setVisible(settings_.FlipH != 0);
    Image_cz1->setVisible(settings_.FlipV == 0);
    Image_cz2->setVisible(settings_.FlipV != 0);
}

// --- the preview ---------------------------------------------------------------------------------

void Teffect_form::ShowPicture() {
    // The width is stored first, so later old-film changes spread their scratches across this
    // picture's width.
    logic_.SetFrameWidth(frame_.Width());
    // originalShown_ and effectedShown_ keep the full-size pictures, separate from the scaled ones
    // in the labels.
    originalShown_ = PictureOf(frame_);
    ShowScaled(Image32, originalShown_);
    RenderEffected();
}

void Teffect_form::ClearPictures() {
    frame_ = TFastBMP();
    originalShown_ = QImage();
    effectedShown_ = QImage();
    Image32->clear();
    Image->clear();
}

// The pass may be busy when this runs from inside one (it lets the window handle events); the
// picture is then drawn again shortly.
void Teffect_form::RenderEffected() {
    if (frame_.IsEmpty()) {
        return;
    }
    // When the pass is busy the picture stays as it was and busyRetry_ calls this again after
    // kBusyRetryInterval.
    if (!pass_.TryApplyEffects(frame_, false)) {
        busyRetry_.start();
        return;
    }
    effectedShown_ = PictureOf(pass_.PreviewImage());
    ShowScaled(Image, effectedShown_);
}

void Teffect_form::ShowPlaying(bool playing) {
    Play_Button->setVisible(!playing);
    Pause_Button->setVisible(playing);
    if (playing) {
        Timer1.start();
    } else {
        Timer1.stop();
    }
}

void Teffect_form::PlayClick() {
    // Playback needs an activated dialog with a decoded picture.
    if (activated_ && !frame_.IsEmpty()) {
        ShowPlaying(true);
    }
}

void Teffect_form::PauseClick() {
    ShowPlaying(false);
}

void Teffect_form::StopClick() {
    ShowPlaying(false);
    if (!activated_) {
        return;
    }
    // The knob returns to the start even when the seek below fails; the old picture then stays on
    // screen.
    JD_Button->move(EffectSeekBar::kStart, JD_Button->y());
    if (EffectPlayback::SeekAndDecode(decoder_, 0) && decoder_.CopyPicture(frame_)) {
        ShowPicture();
    }
}

void Teffect_form::Timer1Timer() {
    // Skipped while a pass runs, and while an earlier tick waits for a picture.
    if (ticking_ || pass_.Busy()) {
        return;
    }
    // The decode's callback processes events, so another timeout can arrive during it; ticking_
    // makes that tick return at once.
    ticking_ = true;
    const bool decoded =
        EffectPlayback::DecodeNextLooping(decoder_, [] { QCoreApplication::processEvents(); });
    ticking_ = false;
    if (!Timer1.isActive()) {
        return; // paused, stopped or closed while waiting
    }
    if (!decoded || !decoder_.CopyPicture(frame_)) {
        ShowPlaying(false); // the video yields no more pictures
        return;
    }
    // The knob follows the decoded picture's time: halfway through the video it stands at 37 + 285
    // = 322.
    JD_Button->move(EffectSeekBar::PositionAt(decoder_.FrameTime(), videoDuration_), JD_Button->y());
    ShowPicture();
}

void Teffect_form::SeekBarMoved(int left) {
    if (!activated_ || videoDuration_ <= 0) {
        return;
    }
    // Clamped to 37..607; column 37, left of the start column, asks for time 0.
    const int clamped = std::clamp(left, EffectSeekBar::kLeft, EffectSeekBar::kRight);
    JD_Button->move(clamped, JD_Button->y());
    if (EffectPlayback::SeekAndDecode(decoder_, EffectSeekBar::TimeAt(clamped, videoDuration_)) &&
        decoder_.CopyPicture(frame_)) {
        ShowPicture();
    }
}

void Teffect_form::HoldPlayback() {
    // Remembers whether playback was running, so letting go resumes it only in that case.
    resumeAfterDrag_ = Timer1.isActive();
    ShowPlaying(false);
}

void Teffect_form::ReleasePlayback() {
    if (resumeAfterDrag_) {
        resumeAfterDrag_ = false;
        ShowPlaying(true);
    }
}

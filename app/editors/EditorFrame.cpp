/*
 * Builds and runs the shared editor dialog: preview display, seek bar, playback buttons, timeline,
 * layer list and property sliders. The constructor creates the controls group by group and records
 * their tracks and captions in artwork_, which paintEvent draws over the pre-rendered background.
 * Once the window is shown, a queued call runs FormActivate. It opens the selected video, decodes
 * time zero and loads the layers, and opened_ then gates playback, seeking and rendering. Seeks,
 * playback ticks and knob drags move the decoder and then call RenderPreview. state_ carries the
 * drag, seek and scale flags between these handlers.
 */
#include "editors/EditorFrame.h"
#include "editors/EditorControls.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>

#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/EffectPreviewPlayback.h"
#include "editors/SampleFieldValues.h"
#include "editors/TimelineMath.h"
#include "editors/TimelineView.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "platform/UserPrompts.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

using namespace EditorTimeline;

namespace {

constexpr int kRestorePlayDelay = 600; // ms after Stop before the play button is shown again
constexpr int kErrorCloseDelay = 500;  // ms before "Open File Error!" closes the dialog
constexpr int kSeekRestDelay = 150;    // ms of a resting mouse before a seek drag shows the exact picture

// The place's size only sizes the picture strip; the button is moved to the place's top-left.
TZemButton* MakeButton(QWidget* parent, const char* name, const QString& label, const QRect& place) {
    auto* button = new TZemButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetPicture(MakeButtonStrip(label, place.width(), place.height()));
    button->move(place.topLeft());
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at, int width = 60) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at.x(), at.y(), width, 16);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A padlock on a plain button, open or closed.
QImage LockStrip(bool closed, QSize cell) {
    // Draws the padlock at the centre of each of four cells along the strip, 3 pixels below the
    // middle of the cell.
    QImage strip = MakeButtonStrip(QString(), cell.width(), cell.height());
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < 4; ++index) {
        const QPointF centre(index * cell.width() + cell.width() / 2.0, cell.height() / 2.0 + 3);
        painter.setPen(QPen(QColor(40, 40, 40), 1.6));
        painter.setBrush(Qt::NoBrush);
        const QRectF shackle(centre.x() - 4, centre.y() - 10, 8, 9);
        // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half. The open shackle
        // is shifted 4 right and 2 up, and its legs start at its middle.
        painter.drawArc(closed ? shackle : shackle.translated(4, -2), 0, 180 * 16);
        painter.drawLine(QPointF(shackle.left() + (closed ? 0 : 4), shackle.center().y() - (closed ? 0 : 2)),
                         QPointF(shackle.left() + (closed ? 0 : 4), centre.y() - 2));
        painter.drawLine(QPointF(shackle.right() + (closed ? 0 : 4), shackle.center().y() - (closed ? 0 : 2)),
                         QPointF(shackle.right() + (closed ? 0 : 4), centre.y() - 2));
        painter.setBrush(QColor(230, 180, 40));
        painter.drawRoundedRect(QRectF(centre.x() - 6, centre.y() - 3, 12, 9), 2, 2);
    }
    return strip;
}

} // namespace

TEditorFrame::TEditorFrame(TEditorSources sources, TLayerKind kind, const QString& caption, QWidget* parent)
    : QDialog(parent), state_(sources.State), logic_(sources.Layers, sources.State, kind),
      layers_(sources.Layers), frameBitmap_(sources.FrameBitmap), decoder_(sources.Decoder),
      selectedVideo_(std::move(sources.SelectedVideo)), closing_(std::move(sources.Closing)), kind_(kind),
      background_(TEditorArtwork::Background(EditorLayout::kWindow)) {
    setWindowTitle(caption);
    setFixedSize(EditorLayout::kWindow);
    CreatePlaybackControls();
    CreateTimelineControls();
    CreateLayerControls();
    CreatePropertyControls();
    // Must come after the creators: it connects Display and TimeLine, which do not exist until
    // then.
    ConnectMouse();
    CreateHistoryShortcuts();

    AddButton = MakeButton(this, "ADD_BUTTON", QStringLiteral("Add"),
                           QRect(EditorLayout::kAddButtonAt, EditorLayout::kAddButton));
    Label8 = MakeLabel(this, "Label8", QStringLiteral("Click the 'Add' button to start ->"), {432, 416}, 212);
    CloseButton = MakeButton(this, "CloseButton", QStringLiteral("Close"), {799, 556, 67, 22});
    // A new layer is added and then recorded as one undo step.
    connect(AddButton, &TZemButton::Click, this, [this] {
        AddLayer(CreateLayer());
        RecordStep(QStringLiteral("Add layer"));
    });
    connect(CloseButton, &TZemButton::Click, this, &QDialog::accept);
    SetDefaultButton(*this, *CloseButton);
    // Must come after the buttons, the layer list and the display exist, because the keys use all
    // of them.
    CreateKeys();

    // Repeats at the default interval until speed_boxChange sets another one.
    PLAY_Timer.setInterval(EditorLayout::kFormPlayInterval);
    connect(&PLAY_Timer, &QTimer::timeout, this, &TEditorFrame::PLAY_TimerTimer);
    Timer1.setSingleShot(true);
    Timer1.setInterval(kRestorePlayDelay);
    connect(&Timer1, &QTimer::timeout, this, &TEditorFrame::Timer1Timer);
    seekRest_.setSingleShot(true);
    seekRest_.setInterval(kSeekRestDelay);
    connect(&seekRest_, &QTimer::timeout, this, &TEditorFrame::ShowExactPicture);
    Timer2.setSingleShot(true);
    Timer2.setInterval(kErrorCloseDelay);
    // Timer2 is started only when opening fails. It shows the message half a second later and
    // closes the dialog as rejected.
    connect(&Timer2, &QTimer::timeout, this, [this] {
        Prompts().ShowMessage(this, QStringLiteral("Open File Error!"), QStringLiteral("Tips"),
                              TPromptIcon::Information);
        reject();
    });
}

TEditorFrame::~TEditorFrame() = default;

void TEditorFrame::CreatePlaybackControls() {
    Display = new TEditorDisplay(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setGeometry(EditorLayout::kDisplay);

    Play_Button = MakeButton(this, "Play_Button", QStringLiteral("\u25B6"), {221, 415, 28, 28});
    Pause_Button = MakeButton(this, "Pause_Button", QStringLiteral("\u2016"), {221, 415, 28, 28});
    Stop_Button = MakeButton(this, "Stop_Button", QStringLiteral("\u25A0"), {253, 416, 28, 28});
    // Play and Pause share one place; ShowPlayButton keeps exactly one of them visible.
    Pause_Button->hide();
    connect(Play_Button, &TZemButton::Click, this, &TEditorFrame::Play_ButtonClick);
    connect(Pause_Button, &TZemButton::Click, this, &TEditorFrame::Pause_ButtonClick);
    connect(Stop_Button, &TZemButton::Click, this, &TEditorFrame::Stop_ButtonClick);

    JD_WIDTH = new QLabel(this);
    JD_WIDTH->setObjectName(QStringLiteral("JD_WIDTH"));
    // The filled part of the seek bar starts with zero width. PlaceSeekKnob stretches it to the
    // knob. It sits 4 pixels below the knob's top and is 6 tall.
    JD_WIDTH->setGeometry(EditorSeekBar::kBarLeft, EditorLayout::kKnobTop + 4, 0, 6);
    JD_WIDTH->setAutoFillBackground(true);
    QPalette bar = JD_WIDTH->palette();
    bar.setColor(QPalette::Window, QColor(0, 160, 255));
    JD_WIDTH->setPalette(bar);
    JD_Button =
        MakeButton(this, "JD_Button", QString(), {EditorSeekBar::kKnobHome, EditorLayout::kKnobTop, 13, 14});
    // Dragging the seek knob seeks with rough pictures.
    ConnectKnob(JD_Button, [this](int left) { SeekKnobMoved(left, true); });

    speed_box = new QComboBox(this);
    speed_box->setObjectName(QStringLiteral("speed_box"));
    // The item order must match kSpeedIntervals, because speed_boxChange uses the index directly.
    speed_box->addItems({QStringLiteral("30 fps/s"), QStringLiteral("25 fps/s"), QStringLiteral("24 fps/s"),
                         QStringLiteral("15 fps/s"), QStringLiteral("8 fps/s"), QStringLiteral("4 fps/s")});
    speed_box->setGeometry(292, 418, 90, 22);
    connect(speed_box, &QComboBox::currentIndexChanged, this, &TEditorFrame::speed_boxChange);

    // Label10 shows the current picture's time and Label12 the duration.
    Label10 = MakeLabel(this, "Label10", FormatTime(0), {15, 450});
    Label13 = MakeLabel(this, "Label13", QStringLiteral("/"), {67, 450}, 8);
    Label12 = MakeLabel(this, "Label12", FormatTime(0), {75, 450});
    artwork_.AddTrack(JD_Button, EditorSeekBar::kStart, EditorSeekBar::kStart + EditorSeekBar::kTrack);
}

void TEditorFrame::CreateTimelineControls() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(0, 470, EditorLayout::kWindow.width(), kHeight);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setStyleSheet(QStringLiteral("QScrollArea { background: black; }"));
    TimeLine = new TTimelineView;
    TimeLine->setObjectName(QStringLiteral("TimeLine"));
    // The horizontal scroll bar is always on, so its height comes off the timeline's height.
    TimeLine->setFixedSize(EditorLayout::kWindow.width(),
                           kHeight - ScrollBox1->horizontalScrollBar()->sizeHint().height());
    ScrollBox1->setWidget(TimeLine);
    // The ruler is drawn for the visible stretch only, so scrolling repaints it.
    connect(ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { TimeLinePaint(); });

    Min_BUTTON = MakeButton(this, "Min_BUTTON", QStringLiteral("\u25C0 \u25B6"), {167, 449, 44, 15});
    // Only one of these is visible at a time; FormActivate picks it from SecondsScale.
    SEC_button = MakeButton(this, "SEC_button", QStringLiteral("\u25B6 \u25C0"), {167, 449, 44, 15});
    connect(Min_BUTTON, &TZemButton::Click, this, &TEditorFrame::ScaleToggleClick);
    connect(SEC_button, &TZemButton::Click, this, &TEditorFrame::ScaleToggleClick);
    // The scale buttons take turns on one place: the captions stay for both.
    artwork_.AddCaption({125, 449, 38, 15}, QStringLiteral("Min."), Qt::AlignRight | Qt::AlignVCenter);
    artwork_.AddCaption({215, 449, 40, 15}, QStringLiteral("Sec."));

    ADD_KEY = MakeButton(this, "ADD_KEY", QStringLiteral("Add Key"), {263, 448, 68, 18});
    DEL_KEY = MakeButton(this, "DEL_KEY", QStringLiteral("Del Key"), {335, 448, 68, 18});
    PRV_KEY = MakeButton(this, "PRV_KEY", QStringLiteral("<"), {415, 447, 22, 20});
    NEXT_KEY = MakeButton(this, "NEXT_KEY", QStringLiteral(">"), {439, 447, 22, 20});
    for (TZemButton* button : {ADD_KEY, DEL_KEY, PRV_KEY, NEXT_KEY}) {
        // The key buttons start disabled.
        button->setEnabled(false);
    }
    connect(ADD_KEY, &TZemButton::Click, this, &TEditorFrame::ADD_KEYClick);
    connect(DEL_KEY, &TZemButton::Click, this, &TEditorFrame::DEL_KEYClick);
    connect(PRV_KEY, &TZemButton::Click, this, &TEditorFrame::PRV_KEYClick);
    connect(NEXT_KEY, &TZemButton::Click, this, &TEditorFrame::NEXT_KEYClick);
    Label19 = MakeLabel(this, "Label19",
                        QStringLiteral("You can press 'Shift' and drag key point to copy the key."),
                        {470, 450}, 420);
}

void TEditorFrame::CreateLayerControls() {
    layer_list = new TEditorLayerList(layers_, kind_, this);
    layer_list->setObjectName(QStringLiteral("layer_list"));
    layer_list->setGeometry(745, 24, 144, 384);
    // Stays hidden until FormActivate finds layers.
    layer_list->hide();
    connect(layer_list, &QListWidget::currentRowChanged, this, &TEditorFrame::SelectLayerRow);
    connect(layer_list, &TEditorLayerList::Pressed, this, &TEditorFrame::layer_listMouseDown);

    SpeedButton2 = MakeButton(this, "SpeedButton2", QStringLiteral("\u2715"), {788, 413, 28, 24});
    SpeedButton3 = MakeButton(this, "SpeedButton3", QStringLiteral("\u25B2"), {821, 413, 28, 24});
    SpeedButton4 = MakeButton(this, "SpeedButton4", QStringLiteral("\u25BC"), {854, 413, 28, 24});
    SpeedButton2->setToolTip(QStringLiteral("Delete"));
    SpeedButton3->setToolTip(QStringLiteral("Move up"));
    SpeedButton4->setToolTip(QStringLiteral("Move down"));
    connect(SpeedButton2, &TZemButton::Click, this, &TEditorFrame::SpeedButton2Click);
    connect(SpeedButton3, &TZemButton::Click, this, &TEditorFrame::SpeedButton3Click);
    connect(SpeedButton4, &TZemButton::Click, this, &TEditorFrame::SpeedButton4Click);

    const QSize lockSize(28, 24);
    lock_1 = new TZemButton(this);
    lock_1->setObjectName(QStringLiteral("lock_1"));
    lock_1->SetPicture(LockStrip(false, lockSize));
    lock_1->move(755, 413);
    lock_2 = new TZemButton(this);
    lock_2->setObjectName(QStringLiteral("lock_2"));
    lock_2->SetPicture(LockStrip(true, lockSize));
    lock_2->move(755, 413);
    lock_1->setToolTip(QStringLiteral("Freeze others"));
    // The open and closed locks share one place, and the closed one starts hidden.
    lock_2->hide();
    connect(lock_1, &TZemButton::Click, this, &TEditorFrame::LockClick);
    connect(lock_2, &TZemButton::Click, this, &TEditorFrame::LockClick);
}

void TEditorFrame::CreatePropertyControls() {
    // The starting places match those FormActivate restores: opacity at the right end, rotation at
    // the left.
    Opacity_JD = MakeKnob("Opacity_JD", {EditorPropertySlider::kRight, 155});
    Rotate_JD = MakeKnob("Rotate_JD", {EditorPropertySlider::kLeft, 190});
    ConnectKnob(Opacity_JD, [this](int left) { OpacityKnobMoved(left); });
    ConnectKnob(Rotate_JD, [this](int left) { RotateKnobMoved(left); });
    // The value labels stand 15 pixels right of the slider's right end.
    Label5 =
        MakeValueLabel(this, "Label5", QStringLiteral("0"), {EditorPropertySlider::kRight + 15, 153, 19, 16});
    Label6 =
        MakeValueLabel(this, "Label6", QStringLiteral("0"), {EditorPropertySlider::kRight + 15, 188, 19, 16});
    artwork_.AddTrack(Opacity_JD, EditorPropertySlider::kLeft, EditorPropertySlider::kRight,
                      QStringLiteral("Opacity"), EditorLayout::kCaptionColumn);
    artwork_.AddTrack(Rotate_JD, EditorPropertySlider::kLeft, EditorPropertySlider::kRight,
                      QStringLiteral("Rotate"), EditorLayout::kCaptionColumn);

    ROTATE_X = new QSpinBox(this);
    ROTATE_X->setObjectName(QStringLiteral("ROTATE_X"));
    ROTATE_X->setRange(1, 10000);
    ROTATE_X->setValue(1);
    ROTATE_X->setGeometry(497, 186, 50, 22);
    connect(ROTATE_X, &QSpinBox::valueChanged, this, &TEditorFrame::ROTATE_XChange);
    ROTATE_X->setToolTip(QStringLiteral("The rotation is the slider's angle times this factor"));

    const auto makePositionBox = [this](const char* name, double value, QPoint at) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(-1000000, 1000000); // no range check: outside 0..100 is outside the frame
        box->setDecimals(2);
        box->setSingleStep(1);
        box->setValue(value);
        box->setGeometry(at.x(), at.y(), 70, 22);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TEditorFrame::PositionChange);
        return box;
    };
    // Starting values are 10 and 50.
    PositionX = makePositionBox("PositionX", 10, {520, 350});
    PositionY = makePositionBox("PositionY", 50, {620, 350});
    for (const auto& [box, axis] :
         {std::pair{PositionX, QStringLiteral("X:=")}, std::pair{PositionY, QStringLiteral("Y:=")}}) {
        // Each box gets its axis name in front and a percent sign after it.
        artwork_.AddCaption(box, TCaptionSide::Left, axis);
        artwork_.AddCaption(box, TCaptionSide::Right, QStringLiteral("%"));
    }
}

void TEditorFrame::ConnectMouse() {
    connect(TimeLine, &TTimelineView::MouseDown, this, [this](QPoint point, Qt::KeyboardModifiers modifiers) {
        // Only whether Shift is held reaches the handler.
        TimeLineMouseDown(point, modifiers.testFlag(Qt::ShiftModifier));
    });
    connect(TimeLine, &TTimelineView::MouseMove, this, [this](QPoint point) { TimeLineMouseMove(point); });
    connect(TimeLine, &TTimelineView::MouseUp, this, [this] { TimeLineMouseUp(); });
    // Layers are moved with the left button; a kind with its own display editing takes the rest.
    connect(Display, &TEditorDisplay::MouseDown, this,
            [this](QPoint point, Qt::KeyboardModifiers, Qt::MouseButton button) {
                if (button == Qt::LeftButton) {
                    DisplayMouseDown(point);
                }
            });
    connect(Display, &TEditorDisplay::MouseMove, this, [this](QPoint point, Qt::KeyboardModifiers modifiers) {
        DisplayMouseMove(point, modifiers.testFlag(Qt::ShiftModifier));
    });
    connect(Display, &TEditorDisplay::MouseUp, this,
            [this](QPoint, Qt::KeyboardModifiers, Qt::MouseButton button) {
                if (button == Qt::LeftButton) {
                    DisplayMouseUp();
                }
            });
}

// Space plays and pauses; Delete on the layer list or the display removes the selected layer as
// its button does; the arrows nudge it on the display, which takes the focus when clicked.
void TEditorFrame::CreateKeys() {
    AddPlayPauseKey(*this, *Play_Button, *Pause_Button);
    for (QWidget* target : {static_cast<QWidget*>(layer_list), static_cast<QWidget*>(Display)}) {
        auto* remove = new QShortcut(QKeySequence(Qt::Key_Delete), target);
        // WidgetShortcut: Delete fires only while that widget has the focus.
        remove->setContext(Qt::WidgetShortcut);
        // Goes through the delete button, so the key takes the same path as a click.
        connect(remove, &QShortcut::activated, this, [this] { PressButton(*SpeedButton2); });
    }
    // StrongFocus lets a click or Tab give the display focus, so the nudge keys reach it.
    Display->setFocusPolicy(Qt::StrongFocus);
    AddNudgeKeys(*Display, [this](QPoint step) { NudgeSelectedLayer(step); });
}

std::array<TZemButton*, 9> TEditorFrame::MakePresetGrid(int size, const std::array<int, 3>& lefts,
                                                        const std::array<int, 3>& tops,
                                                        std::function<void(int)> clicked) {
    // One blank strip is shared by all nine buttons.
    const QImage strip = MakeButtonStrip(QString(), size, size);
    std::array<TZemButton*, 9> presets{};
    for (int button = 1; button <= 9; ++button) {
        auto* preset = new TZemButton(this);
        preset->setObjectName(QStringLiteral("ZemButton%1").arg(button));
        preset->SetPicture(strip);
        // Numbered 1 to 9 row by row: button 5 takes lefts[1] and tops[1], and button 7 takes
        // lefts[0] and tops[2].
        preset->move(lefts[(button - 1) % 3], tops[(button - 1) / 3]);
        // The callback receives the 1-based button number.
        connect(preset, &TZemButton::Click, this, [clicked, button] { clicked(button); });
        presets[button - 1] = preset;
    }
    artwork_.AddCaption(presets[0], TCaptionSide::Above, QStringLiteral("Position"));
    return presets;
}

TZemButton* TEditorFrame::MakeKnob(const char* name, QPoint position) {
    return MakeButton(this, name, QString(), {position.x(), position.y(), 13, 13});
}

// The knob keeps the point where the mouse took it; the drag marks the shared state as dragging.
void TEditorFrame::ConnectKnob(TZemButton* knob, std::function<void(int)> moved) {
    connect(knob, &TZemButton::MouseDown, this, [this, knob] {
        draggedKnob_ = knob;
        // The cursor's x offset inside the knob at the press, kept so that the knob does not jump
        // under the mouse.
        knobGrip_ = knob->mapFromGlobal(QCursor::pos()).x();
        StartDrag(knob->pos());
        // Pressing the seek knob during playback pauses it and marks it to resume on release.
        if (knob == JD_Button && PLAY_Timer.isActive()) {
            PLAY_Timer.stop();
            state_.ResumeAfterSeek = true;
        }
    });
    connect(knob, &TZemButton::MouseUp, this, [this, knob] {
        draggedKnob_ = nullptr;
        state_.Dragging = false;
        // A release always shows the exact picture for any rough seek still pending.
        ShowExactPicture();
        if (knob == Opacity_JD || knob == Rotate_JD) {
            // An opacity or rotation drag becomes one undo step when it ends.
            RecordStep(knob == Opacity_JD ? QStringLiteral("Change opacity")
                                          : QStringLiteral("Rotate layer"));
        }
        if (knob != JD_Button) {
            return;
        }
        // The seek knob restarts playback if the press paused it; otherwise it just renders the
        // preview.
        if (state_.ResumeAfterSeek) {
            state_.ResumeAfterSeek = false;
            PLAY_Timer.start();
        } else {
            RenderPreview();
        }
    });
    connect(knob, &TZemButton::MouseMove, this, [this, knob, moved = std::move(moved)](QPoint position) {
        // Only the knob that was pressed reacts, and only while a drag is on. New left = knob x +
        // mouse x − grip: knob at 200, grip 5 and mouse at 9 give 204.
        if (draggedKnob_ == knob && state_.Dragging) {
            moved(knob->x() + position.x() - knobGrip_);
        }
    });
}

void TEditorFrame::StartDrag(QPoint origin) {
    state_.Dragging = true;
    state_.DragOrigin = origin;
}

void TEditorFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The pre-rendered background first, then the grooves and captions over it.
    painter.drawImage(0, 0, background_);
    artwork_.Paint(painter);
}

// --- opening and closing -------------------------------------------------------------------------

void TEditorFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Sees the end of every action in this window and those it opens (see eventFilter).
    qApp->installEventFilter(this);
    // Once the window is up, so that a failure can close it. A window opened from this one
    // (font, colours) returning does not open the video again: the playhead and selection stay.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Skipped if the window was hidden again, the video is already open, or an open error
            // is waiting to close it.
            if (isVisible() && !opened_ && !Timer2.isActive()) {
                FormActivate();
            }
        },
        Qt::QueuedConnection);
}

void TEditorFrame::FormActivate() {
    // closing_ may be empty. When it reports true, nothing is reset or opened.
    if (closing_ && closing_()) {
        return;
    }
    // Marks the state as updating while the knobs, labels and kind controls are reset.
    state_.Updating = true;
    PlaceSeekKnob(EditorSeekBar::kKnobHome);
    Opacity_JD->move(EditorPropertySlider::kRight, Opacity_JD->y());
    Rotate_JD->move(EditorPropertySlider::kLeft, Rotate_JD->y());
    // The labels say what the knobs stand for: full opacity, no turn.
    Label5->setText(QString::number(
        EditorPropertySlider::OpacityPercent(EditorPropertySlider::OpacityForKnob(Opacity_JD->x()))));
    Label6->setText(QString::number(EditorPropertySlider::AngleForKnob(Rotate_JD->x())));
    ROTATE_X->setValue(1);
    ResetKindControls();
    state_.Updating = false;
    state_.Dragging = false;
    ShowPlayButton(true);

    const TList_item* video = selectedVideo_ ? selectedVideo_() : nullptr;
    // A negative duration is clamped to 0.
    state_.VideoDuration = video != nullptr ? std::max<int64_t>(video->Duration, 0) : 0;
    sampleValues_ = SampleFieldValues(video, QDateTime::currentDateTime(), sampleRecipient_);
    // Another video opens on the scale that shows it best; the same one keeps the user's choice.
    if (video != nullptr && video->FileName != state_.ScaleChosenFor && state_.VideoDuration > 0) {
        state_.ScaleChosenFor = video->FileName;
        state_.SecondsScale = BestScaleIsSeconds(state_.VideoDuration, ScrollBox1->width());
    }
    Min_BUTTON->setVisible(!state_.SecondsScale);
    SEC_button->setVisible(state_.SecondsScale);
    // Sets 32-bit output before opening.
    decoder_.SetOutputDepth(32);
    // A missing video, a failed open or a failed first decode all start Timer2 and leave opened_
    // false.
    if (video == nullptr || !decoder_.Open(video->FileName) || !DecodeAt(0)) {
        Timer2.start();
        return;
    }
    opened_ = true;
    logic_.ResetPlayhead();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    TimeLinePaint();
    Label10->setText(FormatTime(std::max<int64_t>(decoder_.FrameTime(), 0)));
    Label12->setText(FormatTime(state_.VideoDuration));

    layer_list->Rebuild();
    layer_list->setVisible(!layers_.empty());
    // No layer is selected until setCurrentRow(0) triggers SelectLayerRow.
    state_.SelectedLayer = -1;
    if (!layers_.empty()) {
        layer_list->setFocus();
        layer_list->setCurrentRow(0); // selects the top layer and loads it
    }
    RenderPreview();
}

void TEditorFrame::done(int result) {
    PLAY_Timer.stop();
    Timer1.stop();
    Timer2.stop();
    // Cleared so that showing the dialog again runs FormActivate again.
    opened_ = false;
    seekRest_.stop();
    pendingExactSeek_ = nullptr;
    draggedKnob_ = nullptr;
    state_.Dragging = false;
    state_.ResumeAfterSeek = false;
    // Removed here, so the filter installed in showEvent does not outlast the dialog.
    qApp->removeEventFilter(this);
    // What the last action changed is a step even when the window closes before it is recorded.
    RecordStep(QStringLiteral("Edit layer"), true);
    QDialog::done(result);
}

// --- the preview ---------------------------------------------------------------------------------

bool TEditorFrame::DecodeAt(int64_t timeUs) {
    // An exact decode makes any pending exact seek needless, so it is dropped.
    seekRest_.stop();
    pendingExactSeek_ = nullptr;
    return EffectPlayback::SeekAndDecode(decoder_, timeUs);
}

// Decoding the exact picture of a drag's every step costs up to a key frame interval of pictures;
// the nearest key frame's picture costs one at most, and none when it was shown lately.
void TEditorFrame::ShowRoughPicture(int64_t timeUs, std::function<void()> exact) {
    // Without a key frame picture, decodes the exact one at once. Otherwise it keeps the exact
    // seek and restarts the rest timer. Each drag step restarts it, so the exact picture is
    // decoded only after the mouse rests 150 ms.
    if (!decoder_.ShowKeyFrameNear(timeUs)) {
        DecodeAt(timeUs);
        return;
    }
    pendingExactSeek_ = std::move(exact);
    seekRest_.start();
}

void TEditorFrame::ShowExactPicture() {
    seekRest_.stop();
    if (pendingExactSeek_) {
        // Moved out and cleared before the call, because the seek reaches DecodeAt, which clears
        // pendingExactSeek_ and would otherwise destroy the function while it runs.
        const std::function<void()> seek = std::move(pendingExactSeek_);
        pendingExactSeek_ = nullptr;
        seek();
    }
}

void TEditorFrame::RenderPreview() {
    // Draws nothing before the video is open or while the window is closing.
    if (!opened_ || (closing_ && closing_())) {
        return;
    }
    decoder_.SetOutputDepth(32);
    // If the copy fails, the display keeps its last picture.
    if (!decoder_.CopyPicture(frameBitmap_)) {
        return;
    }
    // Layers added or restored since the editor opened get the sample values too.
    SetTextFieldValues(layers_, sampleValues_);
    DrawLayers(layers_, frameBitmap_, false, logic_.CurrentTime());
    // A copy, so the display's picture does not change when frameBitmap_ is drawn on again.
    Display->SetPicture(frameBitmap_.AsQImage().copy());
}

void TEditorFrame::SeekPreview(int column, bool dragging) {
    if (!opened_) {
        return;
    }
    state_.SeekTarget = SeekTimeOfColumn(column, state_.VideoDuration, logic_.TimelineWidth());
    // Seeking during playback pauses it and marks it for a later release to resume.
    if (PLAY_Timer.isActive()) {
        PLAY_Timer.stop();
        state_.ResumeAfterSeek = true;
    }
    if (dragging) {
        // The deferred exact seek runs this seek again for the same column.
        ShowRoughPicture(state_.SeekTarget, [this, column] { SeekPreview(column); });
    } else {
        DecodeAt(state_.SeekTarget);
    }
    RenderPreview();
    ShowValuesAtPlayhead();
    // The knob and label follow the decoded picture's time, which can differ from the target; a
    // negative time counts as 0.
    const int64_t time = std::max<int64_t>(decoder_.FrameTime(), 0);
    PlaceSeekKnob(EditorSeekBar::KnobForTime(time, state_.VideoDuration));
    Label10->setText(FormatTime(time));
}

void TEditorFrame::PlaceSeekKnob(int knobLeft) {
    JD_Button->move(knobLeft, JD_Button->y());
    // The bar's width is the knob's distance from kBarLeft: a knob 40 pixels past it gives a
    // 40-pixel bar, and a knob left of it gives 0.
    JD_WIDTH->setGeometry(EditorSeekBar::kBarLeft, JD_WIDTH->y(),
                          std::max(knobLeft - EditorSeekBar::kBarLeft, 0), JD_WIDTH->height());
}

void TEditorFrame::ShowPictureTime() {
    const int64_t time = std::max<int64_t>(decoder_.FrameTime(), 0);
    PlaceSeekKnob(EditorSeekBar::KnobForTime(time, state_.VideoDuration));
    logic_.FollowPictureTime(time);
    AutoScroll();
    TimeLinePaint();
    Label10->setText(FormatTime(time));
}

// Keeps the playhead in view: when it leaves the visible stretch, that stretch starts just
// before it.
void TEditorFrame::AutoScroll() {
    QScrollBar* bar = ScrollBox1->horizontalScrollBar();
    const int x = state_.PlayheadX;
    // The visible stretch is value..value+viewport width. With value 100 and width 800, a playhead
    // at 950 sets the value to 920. A playhead at 50 sets it to 20.
    if (bar->value() + ScrollBox1->viewport()->width() < x || x < bar->value()) {
        bar->setValue(x - 30);
    }
}

// --- playback ------------------------------------------------------------------------------------

void TEditorFrame::ShowPlayButton(bool play) {
    Play_Button->setVisible(play);
    Pause_Button->setVisible(!play);
}

void TEditorFrame::StopPlayback() {
    PLAY_Timer.stop();
    ShowPlayButton(true);
}

void TEditorFrame::speed_boxChange(int index) {
    // Ignores an index outside the interval table, such as the -1 an emptied combo box reports.
    if (index >= 0 && index < static_cast<int>(std::size(EditorLayout::kSpeedIntervals))) {
        PLAY_Timer.setInterval(EditorLayout::kSpeedIntervals[index]);
    }
}

void TEditorFrame::Play_ButtonClick() {
    // Play does nothing until the video has opened.
    if (!opened_) {
        return;
    }
    PLAY_Timer.start();
    ShowPlayButton(false);
}

void TEditorFrame::Pause_ButtonClick() {
    StopPlayback();
}

void TEditorFrame::Stop_ButtonClick() {
    // The knob goes home even when no video is open.
    PlaceSeekKnob(EditorSeekBar::kKnobHome);
    StopPlayback();
    if (!opened_ || !DecodeAt(0)) {
        return;
    }
    Timer1.start();
    logic_.ResetPlayhead();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    TimeLinePaint();
    Label10->setText(FormatTime(std::max<int64_t>(decoder_.FrameTime(), 0)));
    RenderPreview();
    ShowValuesAtPlayhead();
}

void TEditorFrame::Timer1Timer() {
    // Re-shows Play only if playback has not started again; raising it puts it over Pause in their
    // shared place.
    if (!PLAY_Timer.isActive()) {
        ShowPlayButton(true);
        Play_Button->raise();
    }
}

void TEditorFrame::PLAY_TimerTimer() {
    if (!opened_) {
        return;
    }
    // Starts over at the end; a video that yields no picture within a few tries stops playing.
    if (!EffectPlayback::DecodeNextLooping(decoder_, {})) {
        StopPlayback();
        return;
    }
    // During a drag the tick still decodes, but the drag keeps the display, the timeline and the
    // values.
    if (state_.Dragging) {
        return;
    }
    ShowPictureTime();
    RenderPreview();
    ShowValuesAtPlayhead();
}

void TEditorFrame::SeekKnobMoved(int knobLeft, bool dragging) {
    // Positions the seek bar rejects leave the knob where it is.
    if (!opened_ || !EditorSeekBar::KnobCanMoveTo(knobLeft)) {
        return;
    }
    PlaceSeekKnob(knobLeft);
    state_.SeekTarget = EditorSeekBar::TimeForKnob(knobLeft, state_.VideoDuration);
    if (dragging) {
        ShowRoughPicture(state_.SeekTarget, [this, knobLeft] { SeekKnobMoved(knobLeft); });
    } else {
        DecodeAt(state_.SeekTarget);
    }
    // The timeline and label use the decoded picture's time, which may differ from the time the
    // knob asked for.
    const int64_t time = std::max<int64_t>(decoder_.FrameTime(), 0);
    logic_.FollowPictureTime(time);
    AutoScroll();
    TimeLinePaint();
    Label10->setText(FormatTime(time));
    RenderPreview();
    ShowValuesAtPlayhead();
}

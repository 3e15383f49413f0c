// The main window's controls: menus, the list's popup, the picture buttons, the list area, the
// keyboard and the enabling they start with.
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "settings/ProductInfo.h"
#include "settings/Settings.h"
#include "shell/DisplayPanel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewControls.h"
#include "shell/VideoListPainter.h"
#include "shell/VideoListView.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

// Equals the top bar's height in MainWindowBackground, so the list starts just under the bar;
// MakeListArtwork gets it with the background.
constexpr int kListTop = 82;

// The position of each entry is the index AfterDoneChosen emits and CheckAfterDoneItem takes.
const char* const kAfterDoneItems[] = {
    "No Actions",       "Exit",     "Open Destination Folder", "Exit and Open Destination Folder",
    "Restart Computer", "Shut Down"};
// Index 2, "Open Destination Folder", is checked at start.
constexpr int kAfterDoneAtStart = 2;

// Only the top-left of `geometry` is applied to the widget; its width and height size the picture
// strip.
TZemButton* MakeButton(QWidget* surface, const char* name, const QString& label, QRect geometry) {
    auto* button = new TZemButton(surface);
    button->setObjectName(QString::fromLatin1(name));
    button->SetPicture(MakeButtonStrip(label, geometry.width(), geometry.height()));
    button->move(geometry.topLeft());
    return button;
}

// A slider knob: a light rounded pad, brighter when hovered, darker when pressed, grey when
// disabled; four cells side by side as the picture button takes them.
QImage MakeKnobStrip(int width, int height) {
    // For example, width 13 gives a strip 52 pixels wide with cells starting at x = 0, 13, 26 and
    // 39. The dark fill shows at the rounded corners.
    QImage strip(4 * width, height, QImage::Format_RGB888);
    strip.fill(QColor(0x30, 0x34, 0x3c));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor faces[] = {QColor(0xd8, 0xdc, 0xe4), QColor(0xff, 0xff, 0xff), QColor(0x9c, 0xa4, 0xb0),
                            QColor(0x70, 0x74, 0x7c)};
    for (int cell = 0; cell < 4; ++cell) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faces[cell]);
        // The half-pixel offset and the one-pixel-smaller size keep each antialiased edge inside
        // its own cell.
        painter.drawRoundedRect(QRectF(cell * width + 0.5, 0.5, width - 1, height - 1), 3, 3);
    }
    return strip;
}

} // namespace

// The Edit menu must exist before the list's popup, whose entries forward to its items, and all
// menus before CreateButtons.
void TForm1::CreateMenus() {
    CreateFileMenu();
    CreateEditMenu();
    CreateToolsMenu();
    CreateHelpMenu();
    CreateListPopup();
}

void TForm1::CreateFileMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&File"));
    AddFilesItem = menu->addAction(QStringLiteral("Add Files"), this, &TForm1::AddFilesClick);
    AddFolderItem = menu->addAction(QStringLiteral("Add Folder"), this, &TForm1::AddFolderClick);
    FileInfoItem = menu->addAction(QStringLiteral("File Information"), this, &TForm1::FileInfoClick);
    menu->addSeparator();
    OpenProjectItem =
        menu->addAction(QStringLiteral("Open Watermark Project..."), this, &TForm1::OpenProjectClick);
    SaveProjectItem =
        menu->addAction(QStringLiteral("Save Watermark Project..."), this, &TForm1::SaveProjectClick);
    SaveProjectAsItem =
        menu->addAction(QStringLiteral("Save Watermark Project As..."), this, &TForm1::SaveProjectAsClick);
    OpenProjectItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveProjectItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveProjectAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    menu->addSeparator();
    StartItem = menu->addAction(QStringLiteral("Start Watermarking"), this, &TForm1::StartWatermarkingClick);
    menu->addSeparator();
    // Goes through QWidget::close, so Ctrl+Q takes the same path through closeEvent as the title
    // bar.
    CloseItem = menu->addAction(QStringLiteral("Close"), this, &QWidget::close);
    CloseItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TForm1::CreateEditMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Undo and Redo come first in the menu.
    CreateHistoryItems(menu);
    menu->addSeparator();
    RemoveItem = menu->addAction(QStringLiteral("Remove"), this, &TForm1::RemoveClick);
    ClearItem = menu->addAction(QStringLiteral("Clear"), this, &TForm1::ClearClick);
    menu->addSeparator();
    AddTextItem =
        menu->addAction(QStringLiteral("Add Text"), this, [this] { OpenEditor(windows_.TextEditor); });
    AddImageItem =
        menu->addAction(QStringLiteral("Add Image"), this, [this] { OpenEditor(windows_.ImageEditor); });
    AddShapeItem =
        menu->addAction(QStringLiteral("Add Shape"), this, [this] { OpenEditor(windows_.ShapeEditor); });
}

void TForm1::CreateToolsMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Tools"));
    OptionItem =
        menu->addAction(QStringLiteral("Option"), this, [this] { ShowCentredModal(windows_.Options); });
    AfterDoneMenu = menu->addMenu(QStringLiteral("&After Done"));
    afterDoneGroup_ = new QActionGroup(this);
    // One checkable item per entry of kAfterDoneItems; each emits its own index.
    for (int index = 0; index < 6; ++index) {
        QAction* item = AfterDoneMenu->addAction(QString::fromLatin1(kAfterDoneItems[index]));
        item->setCheckable(true);
        item->setChecked(index == kAfterDoneAtStart);
        afterDoneGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, index] { emit AfterDoneChosen(index); });
    }
}

void TForm1::CreateHelpMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpContentItem = menu->addAction(QStringLiteral("Help Content"), this, &TForm1::HelpContentClick);
    HelpContentItem->setShortcut(QKeySequence(Qt::Key_F1));
    SupportItem = menu->addAction(QStringLiteral("Support"), this, &TForm1::SupportClick);
    ProductInfoItem = menu->addAction(QStringLiteral("Product Info"), this, &TForm1::ProductInfoClick);
    CheckUpdateItem = menu->addAction(QStringLiteral("Check Update"), this, &TForm1::CheckUpdateClick);
    for (QAction* webItem : {SupportItem, ProductInfoItem, CheckUpdateItem}) {
        // Without a web site these three items are hidden; Help Content and About stay.
        webItem->setVisible(ProductInfo::HasWebSite());
    }
    menu->addSeparator();
    AboutItem = menu->addAction(QStringLiteral("About"), this, [this] { ShowCentredModal(windows_.About); });
}

void TForm1::CreateListPopup() {
    ListPopup = new QMenu(this);
    PopupPreview = ListPopup->addAction(QStringLiteral("Preview"), this, &TForm1::PreviewClick);
    ListPopup->addSeparator();
    // These entries trigger the Edit items. A disabled QAction ignores trigger(), so they obey the
    // Edit items' enabling as well as their own.
    PopupAddText = ListPopup->addAction(QStringLiteral("Add Text"), AddTextItem, &QAction::trigger);
    PopupAddImage = ListPopup->addAction(QStringLiteral("Add Image"), AddImageItem, &QAction::trigger);
    PopupAddShape = ListPopup->addAction(QStringLiteral("Add Shape"), AddShapeItem, &QAction::trigger);
    ListPopup->addSeparator();
    PopupConvert =
        ListPopup->addAction(QStringLiteral("Convert to..."), this, &TForm1::StartWatermarkingClick);
}

void TForm1::CreateButtons(QWidget* surface) {
    Add_Button = MakeButton(surface, "Add_Button", QStringLiteral("Add Files"), {10, 20, 110, 44});
    Remove_Button = MakeButton(surface, "Remove_Button", QStringLiteral("Remove"), {130, 20, 90, 44});
    Clear_Button = MakeButton(surface, "Clear_Button", QStringLiteral("Clear"), {230, 20, 90, 44});
    connect(Add_Button, &TZemButton::Click, this, &TForm1::AddFilesClick);
    connect(Remove_Button, &TZemButton::Click, this, &TForm1::RemoveClick);
    connect(Clear_Button, &TZemButton::Click, this, &TForm1::ClearClick);

    Display_Panel = new TDisplayPanel(surface);
    Display_Panel->setGeometry(436, 47, 400, 300);

    // Play and Pause share one place, and ShowPlayerStopped shows only one of them at a time.
    Play_Button = MakeButton(surface, "Play_Button", QStringLiteral("\u25B6"), {448, 377, 30, 30});
    Pause_Button = MakeButton(surface, "Pause_Button", QStringLiteral("\u2016"), {448, 377, 30, 30});
    Stop_Button = MakeButton(surface, "Stop_Button", QStringLiteral("\u25A0"), {481, 377, 30, 30});
    Snap_Button = MakeButton(surface, "Snap_Button", QStringLiteral("\u25C9"), {524, 377, 26, 30});
    SnapArrow_Button = MakeButton(surface, "SnapArrow_Button", QStringLiteral("\u25BE"), {550, 377, 16, 30});
    Effect_Button = MakeButton(surface, "Effect_Button", QStringLiteral("Effect"), {585, 377, 70, 30});
    connect(Play_Button, &TZemButton::Click, this, &TForm1::PreviewClick);
    connect(Pause_Button, &TZemButton::Click, this, &TForm1::PauseClick);
    connect(Stop_Button, &TZemButton::Click, this, &TForm1::StopPreview);
    connect(Snap_Button, &TZemButton::Click, this, &TForm1::SnapClick);
    connect(SnapArrow_Button, &TZemButton::Click, this,
            [this] { SnapMenu->popup(SnapArrow_Button->mapToGlobal(QPoint(0, 28))); });
    CreatePlayerControls(surface);
    connect(Effect_Button, &TZemButton::Click, this, [this] {
        // The dialog changes the values the preview's effect pass reads on the video thread, so
        // that thread must have ended first.
        FFPlayer->Stop(true);
        ShowCentredModal(windows_.Effect);
        RecordStep(QStringLiteral("Change effects"));
    });

    Text_Button = MakeButton(surface, "Text_Button", QStringLiteral("Add Text"), {448, 424, 120, 44});
    Image_Button = MakeButton(surface, "Image_Button", QStringLiteral("Add Image"), {580, 424, 120, 44});
    Shape_Button = MakeButton(surface, "Shape_Button", QStringLiteral("Add Shape"), {712, 424, 120, 44});
    // Like the popup, these buttons trigger the Edit items, so a disabled item makes its button do
    // nothing.
    connect(Text_Button, &TZemButton::Click, AddTextItem, &QAction::trigger);
    connect(Image_Button, &TZemButton::Click, AddImageItem, &QAction::trigger);
    connect(Shape_Button, &TZemButton::Click, AddShapeItem, &QAction::trigger);

    Option_Button = MakeButton(surface, "Option_Button", QStringLiteral("Option"), {12, 510, 90, 36});
    OutputFolder_Button =
        MakeButton(surface, "OutputFolder_Button", QStringLiteral("Output Folder"), {112, 510, 150, 36});
    LatestVersion_Button =
        MakeButton(surface, "LatestVersion_Button", QStringLiteral("Latest Version"), {272, 510, 150, 36});
    RUN_Button = MakeButton(surface, "RUN_Button", QStringLiteral("Start Watermarking"), {636, 502, 200, 52});
    // Option goes through OptionItem, so it opens the same window at the same centred place.
    connect(Option_Button, &TZemButton::Click, OptionItem, &QAction::trigger);
    connect(OutputFolder_Button, &TZemButton::Click, this, &TForm1::OpenOutputFolderClick);
    connect(LatestVersion_Button, &TZemButton::Click, this, &TForm1::LatestVersionClick);
    LatestVersion_Button->setHidden(!ProductInfo::HasWebSite());
    connect(RUN_Button, &TZemButton::Click, this, &TForm1::StartWatermarkingClick);

    // The snap items made here are checked later by ReadSnapSetting in the constructor.
    CreateSnapMenu();
}

// The seek bar under the picture and the volume bar at the right of the buttons; each filled part
// lies on a darker track and under its knob.
void TForm1::CreatePlayerControls(QWidget* surface) {
    using namespace PreviewControls;
    // A plain coloured widget painted by its style sheet; its width is the bar's length.
    const auto bar = [surface](const char* name, const char* colour, QRect geometry) {
        auto* part = new QWidget(surface);
        part->setObjectName(QString::fromLatin1(name));
        part->setStyleSheet(QStringLiteral("background: %1").arg(QLatin1String(colour)));
        part->setGeometry(geometry);
        return part;
    };
    // The track runs from the fill's left edge to kSeekKnobLast + 13, the right edge of the
    // 13-pixel knob at its last position.
    bar("SeekTrack", "#30343c", {kSeekFillLeft, 358, kSeekKnobLast + 13 - kSeekFillLeft, 6});
    // Starts zero wide: no position yet.
    JD_WIDTH = bar("JD_WIDTH", "#3c8ce0", {kSeekFillLeft, 358, 0, 6});
    // Made after the track and the fill, so as a later sibling it is drawn over them.
    JD_Button = new TZemButton(surface);
    JD_Button->setObjectName(QStringLiteral("JD_Button"));
    JD_Button->SetPicture(MakeKnobStrip(13, 14));
    JD_Button->move(kSeekKnobOrigin, 354);

    Sound_Button = MakeButton(surface, "Sound_Button", QStringLiteral("\u266A"), {742, 377, 26, 30});
    // Shares the sound button's place and starts hidden; SetMuted switches between the two.
    Mute_Button = MakeButton(surface, "Mute_Button", QStringLiteral("\u00D7"), {742, 377, 26, 30});
    Mute_Button->hide();
    connect(Sound_Button, &TZemButton::Click, this, [this] { SetMuted(true); });
    connect(Mute_Button, &TZemButton::Click, this, [this] { SetMuted(false); });
    bar("VolumeTrack", "#30343c", {kVolumeTrackLeft, 390, 45, 4});
    // Starts as wide as the 45-pixel track.
    AUDIO_WIDTH = bar("AUDIO_WIDTH", "#3c8ce0", {kVolumeTrackLeft, 390, 45, 4});
    AUDIO_JD = new TZemButton(surface);
    AUDIO_JD->setObjectName(QStringLiteral("AUDIO_JD"));
    AUDIO_JD->SetPicture(MakeKnobStrip(10, 10));
    AUDIO_JD->move(kVolumeKnobRest, 387);
}

void TForm1::CreateSnapMenu() {
    SnapMenu = new QMenu(this);
    auto* snapGroup = new QActionGroup(this);
    // Both items join an exclusive group, so exactly one format is checked once ReadSnapSetting
    // has run.
    SnapJpegItem = snapGroup->addAction(SnapMenu->addAction(QStringLiteral("JPEG")));
    SnapBmpItem = snapGroup->addAction(SnapMenu->addAction(QStringLiteral("BMP")));
    SnapJpegItem->setCheckable(true);
    SnapBmpItem->setCheckable(true);
    connect(SnapJpegItem, &QAction::triggered, this, [this] { ChooseSnapFormat(true); });
    connect(SnapBmpItem, &QAction::triggered, this, [this] { ChooseSnapFormat(false); });
    SnapMenu->addSeparator();
    SnapFolderItem =
        SnapMenu->addAction(QStringLiteral("Select output folder"), this, &TForm1::SelectSnapFolderClick);
    SnapOpenFolderItem =
        SnapMenu->addAction(QStringLiteral("Open output folder"), this, &TForm1::OpenSnapFolderClick);
}

void TForm1::CreateList(QWidget* surface, const QImage& background) {
    // The list reads and changes state_ directly and paints from artwork cut from the background.
    list_ = new TVideoListView(state_, MakeListArtwork(background, kListTop), surface);
    list_->move(0, kListTop);
    connect(list_, &TVideoListView::RowPressed, this, &TForm1::ListRowPressed);
    connect(list_, &TVideoListView::MoreLinkReleased, this, &TForm1::FileInfoClick);
    connect(list_, &TVideoListView::ContextMenuRequested, this, &TForm1::ListContextMenu);
}

// Delete removes the selected video while the list (or its scroll bar) has the focus, which it
// takes when clicked and when the window opens; Space plays and pauses the preview with the
// buttons under it. The menu items carry their own keys.
void TForm1::CreateKeys() {
    list_->setFocusPolicy(Qt::StrongFocus);
    RemoveItem->setShortcut(QKeySequence(Qt::Key_Delete));
    // With this context, Delete acts only while the list or one of its children has the focus.
    // Adding the action to the list makes the list the widget that context refers to.
    RemoveItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list_->addAction(RemoveItem);
    AddPlayPauseKey(*this, *Play_Button, *Pause_Button);
}

void TForm1::ReadSnapSetting() {
    // Any other stored value, including an empty one, selects BMP.
    const bool jpeg = TSettingsStore(programFolder_).Read(SettingKeys::Snap) == QStringLiteral("JPEG");
    SnapJpegItem->setChecked(jpeg);
    SnapBmpItem->setChecked(!jpeg);
}

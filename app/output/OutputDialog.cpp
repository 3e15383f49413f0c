/*
 * Shows the output choices in a fixed-size dialog and runs the conversion through `commands_`.
 * Each drop-down, check box, radio button and the folder box mirror one field of a
 * `TOutputChoices` record: user edits write into the record, and `ShowChoices` writes the record
 * back into the controls. The constructor builds every control, then `FitToLongestItems` widens
 * the columns, then the stored format and quality are applied and shown. Showing the dialog calls
 * `SetUp` unless it already ran; `done` clears that flag. Run, pause, resume, stop and finish are
 * handed to `commands_`, and nearly all of them do nothing while it is null.
 */
#include "output/OutputDialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "output/SizeEstimate.h"
#include "platform/UserPrompts.h"
#include "settings/Settings.h"
#include "settings/SettingsWriteGuard.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

// Asked by the Stop button before it stops a working run. `CloseQuestion` below asks the same
// thing when the window is closed.
const QString StopQuestion =
    QStringLiteral("   Are you sure to stop converting?    \r"
                   "   Unfinished-conversion file in some formats cannot be played properly.   ");
const QString CloseQuestion =
    QStringLiteral("Are you sure to stop converting?\r"
                   "Unfinished-conversion file in some formats cannot be played properly.");

// Set as the VBR check box's tooltip in `SetUp`, shown for `TooltipMilliseconds`.
const QString VbrHint = QStringLiteral(
    "What is VBR:\n"
    "VBR (variable bit rate) lets the encoder spend more bits on complex, fast-moving scenes and "
    "fewer on simple, still ones, at a steady quality. CBR (constant bit rate) spends the same "
    "number of bits every second whatever the picture holds.\n"
    "Advantages: a better picture for the same file size, or a smaller file for the same picture.\n"
    "Disadvantages: the file size cannot be known in advance, and some old players and devices "
    "handle a changing bit rate badly.\n"
    "Choose VBR for longer, complex or high-resolution videos; keep a fixed bit rate for short or "
    "low-resolution clips, where VBR gains little.");

// Five seconds, the time the VBR tooltip stays up.
constexpr int TooltipMilliseconds = 5000;
constexpr int FullBar = 100; // both bars count percent
// These are design-time positions. `FitToLongestItems` combines them with `std::max`, so measured
// text can push captions and boxes right but never left of these values.
constexpr int LeftCaptionX = 16, LeftBoxX = 100, LeftBoxWidth = 104;
constexpr int RightCaptionX = 212, RightBoxX = 318, RightBoxWidth = 110;
// With `RightBoxWidth` at 110, this narrower bit-rate box leaves 48 px at design time for the gap
// and the check box.
constexpr int VbrBoxWidth = 62; // leaves room for the VBR check box
constexpr int VbrGap = 4;
constexpr int RowHeight = 24;
constexpr int Margin = 16;    // between the dialog's edges and its controls
constexpr int ColumnGap = 16; // between the left column's boxes and the right column's captions
constexpr int CaptionGap = 6; // between a caption and its box
constexpr int FormatBoxX = 118;
constexpr int FolderButtonWidth = 26;
constexpr int BarX = 128;
constexpr int ButtonWidth = 84;
// How far the progress and the buttons sit below where they were before the copies group.
constexpr int CopiesShift = OutputCopiesShift;

// Default for `ChooseRecipients`. It returns an empty string when the user cancels, and callers
// treat that as no choice.
QString AskForRecipients(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Select recipients list"), QString(),
                                        QStringLiteral("Recipients lists (*.csv);;All files (*)"));
}

// Default for `ChooseFolder`. It lists folders only, hidden ones included, and returns the chosen
// path with native separators, or an empty string on cancel or when nothing is selected.
QString AskForFolder(QWidget* parent, const QString& startFolder) {
    QFileDialog dialog(parent, QStringLiteral("Select output folder"), startFolder);
    dialog.setObjectName(QStringLiteral("FolderBrowseDlg1"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place) {
    auto* caption = new QLabel(text, parent);
    caption->setGeometry(place);
    return caption;
}

// A caption spans from its column's caption x to its box x. For example, a left caption is 100 -
// 16 = 84 px wide and a right caption is 318 - 212 = 106 px.
QRect LeftCaption(int y) {
    return QRect(LeftCaptionX, y, LeftBoxX - LeftCaptionX, RowHeight);
}
QRect LeftBox(int y) {
    return QRect(LeftBoxX, y, LeftBoxWidth, RowHeight);
}
QRect RightCaption(int y) {
    return QRect(RightCaptionX, y, RightBoxX - RightCaptionX, RowHeight);
}
QRect RightBox(int y, int width = RightBoxWidth) {
    return QRect(RightBoxX, y, width, RowHeight);
}

} // namespace

// The creation order matters. `FitToLongestItems` needs every registered box and caption to exist,
// and `CreateRecipients` calls `ShowEstimate`, which needs `EstimateLabel` from
// `CreateAudioSettings`. `ReadRememberedFormat` changes only `choices_`, so `ShowChoices` must
// come after it to put those lists into the boxes.
TOutPut_form::TOutPut_form(std::function<int()> videoCount, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ChooseFolder(AskForFolder), ChooseRecipients(AskForRecipients), videoCount_(std::move(videoCount)),
      programFolder_(programFolder), background_(MakeOutputBackground()) {
    setWindowTitle(QStringLiteral("Output Process"));
    setFixedSize(OutputSize);
    QFont small = font();
    small.setPixelSize(12); // two columns of captions and drop-downs share the fixed width
    setFont(small);
    // The folder box starts with the stored output folder.
    choices_ = DesignTimeChoices(TSettingsStore(programFolder_).Read(SettingKeys::OutputDIR));

    CreateDestination();
    CreateFormat();
    CreateVideoSettings();
    CreateAudioSettings();
    CreateProgress();
    CreateButtons();
    CreateRecipients();
    FitToLongestItems();
    ReadRememberedFormat();
    ShowChoices();

    // `Timer1` ticks the run clock once a second; `ShowRunOrPause` starts and stops it. `Timer2`
    // is single-shot: `Finish` starts it so that closing happens in a later event, not inside the
    // caller of `Finish`.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TOutPut_form::Timer1Timer);
    Timer2.setInterval(1);
    Timer2.setSingleShot(true);
    connect(&Timer2, &QTimer::timeout, this, &TOutPut_form::Timer2Timer);
}

// The radio buttons set `ToNewFolder` and enable the folder box and button to match.
void TOutPut_form::CreateDestination() {
    RadioButton1 = new QRadioButton(QStringLiteral("Original Folder(s)"), this);
    RadioButton1->setGeometry(20, 26, 200, 22);
    RadioButton2 = new QRadioButton(QStringLiteral("To New Folder"), this);
    RadioButton2->setGeometry(20, 54, 110, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(130, 53, 265, RowHeight);
    openfolderbutton = new TZemButton(this);
    openfolderbutton->SetPicture(MakeFolderButtonStrip(26));
    openfolderbutton->move(402, 52);

    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        choices_.ToNewFolder = false;
        ShowDestinationEnabling();
    });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] {
        choices_.ToNewFolder = true;
        ShowDestinationEnabling();
    });
    // The handler listens to `textEdited` rather than `textChanged`, so a `setText` from
    // `ShowChoices` or `ShowRunning` does not write back into the record.
    connect(Edit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { choices_.OutputFolder = text; });
    connect(openfolderbutton, &TZemButton::Click, this, &TOutPut_form::openfolderbuttonClick);
}

void TOutPut_form::CreateFormat() {
    // The format box gets its own column, so `FitToLongestItems` stretches it to the right margin
    // independently of the two settings columns.
    ComboBox_format =
        AddDropDown(QStringLiteral("Output Format :"), QRect(LeftCaptionX, 108, 100, RowHeight),
                    QRect(FormatBoxX, 108, 310, RowHeight), &TOutputChoices::Format, TColumn::Format);
}

void TOutPut_form::CreateVideoSettings() {
    cboFrameSize = AddDropDown(QStringLiteral("Resolution:"), LeftCaption(166), LeftBox(166),
                               &TOutputChoices::FrameSize, TColumn::Left);
    VideoBitrate = AddDropDown(QStringLiteral("Bit Rate(Quality):"), RightCaption(166),
                               RightBox(166, VbrBoxWidth), &TOutputChoices::VideoBitrate, TColumn::Right);
    // This position is provisional: `FitToLongestItems` places the check box again just after the
    // measured bit-rate box.
    VBR_CHECK = new QCheckBox(QStringLiteral("VBR"), this);
    VBR_CHECK->setGeometry(RightBoxX + VbrBoxWidth + 4, 166, 50, RowHeight);
    QFont underlined = VBR_CHECK->font();
    underlined.setUnderline(true);
    VBR_CHECK->setFont(underlined);
    // VBR decides whether the bit-rate box is enabled and changes the size estimate, so both are
    // refreshed on every click.
    connect(VBR_CHECK, &QCheckBox::clicked, this, [this](bool on) {
        choices_.Vbr = on;
        ShowRateEnabling();
        ShowEstimate();
    });
    Video_Encoder = AddDropDown(QStringLiteral("Encoder:"), LeftCaption(196), LeftBox(196),
                                &TOutputChoices::VideoEncoder, TColumn::Left);
    grpFrameRate = AddDropDown(QStringLiteral("Frame Rate:"), RightCaption(196), RightBox(196),
                               &TOutputChoices::FrameRate, TColumn::Right);
    grpAspectRatio = AddDropDown(QStringLiteral("Aspect Ratio:"), LeftCaption(226), LeftBox(226),
                                 &TOutputChoices::AspectRatio, TColumn::Left);
    Norm = AddDropDown(QStringLiteral("Norm:"), RightCaption(226), RightBox(226), &TOutputChoices::Norm,
                       TColumn::Right);
}

void TOutPut_form::CreateAudioSettings() {
    grpAudioChannels = AddDropDown(QStringLiteral("Channels:"), LeftCaption(284), LeftBox(284),
                                   &TOutputChoices::AudioChannels, TColumn::Left);
    AudioBitrate = AddDropDown(QStringLiteral("Bit Rate(Kbps):"), RightCaption(284), RightBox(284),
                               &TOutputChoices::AudioBitrate, TColumn::Right);
    Audio_Encoder = AddDropDown(QStringLiteral("Encoder:"), LeftCaption(314), LeftBox(314),
                                &TOutputChoices::AudioEncoder, TColumn::Left);
    Audio_SampleRate = AddDropDown(QStringLiteral("Sample Rate(Hz):"), RightCaption(314), RightBox(314),
                                   &TOutputChoices::SampleRate, TColumn::Right);
    AudioVolume = AddDropDown(QStringLiteral("Volume:"), LeftCaption(344), LeftBox(344),
                              &TOutputChoices::Volume, TColumn::Left);
    text_check = new QCheckBox(QStringLiteral("Subtitle (if have subtitle)"), this);
    text_check->setGeometry(LeftCaptionX, 372, 300, 22);
    connect(text_check, &QCheckBox::clicked, this, [this](bool on) { choices_.Subtitles = on; });
    // Filled by `ShowEstimate`. It stays empty while there is no `commands_` object.
    EstimateLabel = AddCaption(this, QString(), QRect(LeftCaptionX, 446, 412, 22));
    EstimateLabel->setObjectName(QStringLiteral("EstimateLabel"));
}

// Below the subtitle box: the list of recipients a copy of every video is made for.
void TOutPut_form::CreateRecipients() {
    Recipients_button = new QPushButton(QStringLiteral("Recipients..."), this);
    Recipients_button->setGeometry(LeftCaptionX, 424, 96, 22);
    Recipients_label = AddCaption(this, QString(), QRect(LeftCaptionX + 102, 424, 250, 22));
    NoRecipients_button = new QPushButton(QStringLiteral("Clear"), this);
    NoRecipients_button->setGeometry(LeftCaptionX + 356, 424, 56, 22);
    connect(Recipients_button, &QPushButton::clicked, this, &TOutPut_form::Recipients_buttonClick);
    connect(NoRecipients_button, &QPushButton::clicked, this, [this] { ShowRecipients(QString(), 0); });
    // Starts with no list, which shows "One output per video" and hides Clear.
    ShowRecipients(QString(), 0);
}

// A list is taken only whole: one that is refused names its faulty line and leaves the choice as
// it was.
void TOutPut_form::Recipients_buttonClick() {
    // A cancelled chooser, or no `CountRecipients` hook, leaves the current list untouched. A
    // negative count means the list was refused, and `error` holds the message shown.
    const QString file = ChooseRecipients ? ChooseRecipients(this) : QString();
    if (file.isEmpty() || !CountRecipients) {
        return;
    }
    QString error;
    const int count = CountRecipients(file, &error);
    if (count < 0) {
        Prompts().ShowMessage(this, error, QStringLiteral("Norvane Lumetra"), TPromptIcon::Warning);
        return;
    }
    ShowRecipients(file, count);
}

// The label shows, for example, a file `team.csv` with count 3 as "3 recipients: team.csv", and
// count 1 as "1 recipient: team.csv". The tooltip holds the full path. Clear shows only while a
// list is set, and the estimate is redone because the count multiplies it.
void TOutPut_form::ShowRecipients(const QString& file, int count) {
    recipientsFile_ = file;
    recipientsCount_ = count;
    Recipients_label->setText(file.isEmpty() ? QStringLiteral("One output per video")
                                             : QStringLiteral("%1 recipient%2: %3")
                                                   .arg(count)
                                                   .arg(count == 1 ? "" : "s")
                                                   .arg(QFileInfo(file).fileName()));
    Recipients_label->setToolTip(file);
    NoRecipients_button->setVisible(!file.isEmpty());
    ShowEstimate();
}

void TOutPut_form::CreateProgress() {
    // The progress rows sit `CopiesShift` lower than their base y. The recipients row also starts
    // at y 424, so the shift keeps the two apart.
    Label20 = AddCaption(this, QStringLiteral("Current Clip [1/1]:"),
                         QRect(LeftCaptionX, CopiesShift + 424, 412, 22));
    AddCaption(this, QStringLiteral("Current Progress:"), QRect(LeftCaptionX, CopiesShift + 450, 110, 22));
    Gauge = new QProgressBar(this);
    Gauge->setGeometry(128, CopiesShift + 450, 300, 22);
    AddCaption(this, QStringLiteral("Total Progress:"), QRect(LeftCaptionX, CopiesShift + 478, 110, 22));
    Main_Gauge = new QProgressBar(this);
    Main_Gauge->setGeometry(128, CopiesShift + 478, 300, 22);
    // Both bars run 0 to 100, and the format text shows, for example, "42 %".
    for (QProgressBar* bar : {Gauge, Main_Gauge}) {
        bar->setRange(0, FullBar);
        bar->setTextVisible(true);
        bar->setFormat(QStringLiteral("%v %"));
        bar->setAlignment(Qt::AlignCenter);
    }
    // The elapsed time is counted but not shown.
    AddCaption(this, QStringLiteral("Elapsed time:"), QRect(LeftCaptionX, CopiesShift + 506, 90, 22))->hide();
    // Hidden, yet `SetUp` and `Timer1Timer` still update its text.
    Label16 = AddCaption(this, QStringLiteral("00:00:00"), QRect(110, CopiesShift + 506, 60, 22));
    Label16->hide();
    AddCaption(this, QStringLiteral("/"), QRect(172, CopiesShift + 506, 8, 22))->hide();
    AddCaption(this, QStringLiteral("Remaining time:"), QRect(LeftCaptionX, CopiesShift + 506, 110, 22));
    Label19 = AddCaption(this, QStringLiteral("00:00:00"), QRect(128, CopiesShift + 506, 120, 22));
}

void TOutPut_form::CreateButtons() {
    // Run and Pause share one place; `ShowRunOrPause` keeps exactly one of them visible.
    back_button = AddPictureButton(QStringLiteral("Back"), QRect(16, CopiesShift + 558, 84, 30));
    run_button = AddPictureButton(QStringLiteral("Run"), QRect(180, CopiesShift + 558, 84, 30));
    pause = AddPictureButton(QStringLiteral("Pause"), QRect(180, CopiesShift + 558, 84, 30));
    ZemButton2 = AddPictureButton(QStringLiteral("Stop"), QRect(344, CopiesShift + 558, 84, 30));
    pause->hide();
    connect(back_button, &TZemButton::Click, this, &TOutPut_form::back_buttonClick);
    connect(run_button, &TZemButton::Click, this, &TOutPut_form::run_buttonClick);
    SetDefaultButton(*this, *run_button); // while it shows: not during a run
    connect(pause, &TZemButton::Click, this, &TOutPut_form::pauseClick);
    connect(ZemButton2, &TZemButton::Click, this, &TOutPut_form::ZemButton2Click);
}

// Each call takes the next slot of `dropDowns_`, pairing the box with its record field, caption
// and column. The member pointer captured in the lambda tells `DropDownChanged` which field to
// update. Code that fills boxes blocks their signals so that filling does not reach that handler.
QComboBox* TOutPut_form::AddDropDown(const QString& caption, const QRect& captionPlace, const QRect& place,
                                     TDropDown TOutputChoices::*choice, TColumn column) {
    QLabel* label = AddCaption(this, caption, captionPlace);
    auto* box = new QComboBox(this);
    box->setGeometry(place);
    dropDowns_[mirroredCount_++] = {box, choice, label, column};
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, choice](int index) { DropDownChanged(choice, index); });
    return box;
}

TZemButton* TOutPut_form::AddPictureButton(const QString& label, const QRect& place) {
    auto* button = new TZemButton(this);
    button->SetPicture(MakeButtonStrip(label, place.width(), place.height()));
    button->move(place.topLeft());
    return button;
}

// Qt measures each box with every item it may hold, as it would for a box sized to its contents.
void TOutPut_form::FitToLongestItems() {
    // Each column starts from its design-time box width and only grows. Caption widths start at
    // zero and take the widest caption text.
    int captionWidth[3] = {0, 0, 0};
    int boxWidth[3] = {0, LeftBoxWidth, RightBoxWidth};
    const int vbrWidth = VBR_CHECK->sizeHint().width();
    for (const TMirroredDropDown& dropDown : dropDowns_) {
        // Signals are blocked so that clearing and filling the box does not reach
        // `DropDownChanged` and change `choices_`.
        const QSignalBlocker block(dropDown.Box);
        dropDown.Box->clear();
        dropDown.Box->addItems(EveryItemOf(dropDown.Choice));
        // `AdjustToContents` makes `sizeHint` cover the longest item. The box is emptied again
        // because `ShowChoices` later fills it with the current list only.
        dropDown.Box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        int needed = dropDown.Box->sizeHint().width();
        dropDown.Box->clear();
        // The bit-rate box shares its column slot with the VBR check box, so its need includes the
        // gap and the check box. This widens the whole right column enough for both.
        if (dropDown.Box == VideoBitrate) {
            needed += VbrGap + vbrWidth;
        }
        const int column = static_cast<int>(dropDown.Column);
        captionWidth[column] = std::max(captionWidth[column], dropDown.Caption->sizeHint().width());
        boxWidth[column] = std::max(boxWidth[column], needed);
    }
    const int left = static_cast<int>(TColumn::Left);
    const int right = static_cast<int>(TColumn::Right);
    // Example: if the widest left caption is 90 px, `leftBoxX` = max(100, 16 + 90 + 6) = 112. With
    // a 104 px left box, `rightCaptionX` = max(212, 112 + 104 + 16) = 232, so the right column
    // moves 20 px right.
    const int leftBoxX = std::max(LeftBoxX, LeftCaptionX + captionWidth[left] + CaptionGap);
    const int rightCaptionX = std::max(RightCaptionX, leftBoxX + boxWidth[left] + ColumnGap);
    const int rightBoxX = std::max(RightBoxX, rightCaptionX + captionWidth[right] + CaptionGap);
    // The dialog width is the largest of the design width, the right column's end plus margin, and
    // the format box's end plus margin.
    const int width = std::max({OutputSize.width(), rightBoxX + boxWidth[right] + Margin,
                                FormatBoxX + boxWidth[static_cast<int>(TColumn::Format)] + Margin});
    for (const TMirroredDropDown& dropDown : dropDowns_) {
        const int y = dropDown.Box->y();
        switch (dropDown.Column) {
        case TColumn::Format:
            // The format box takes all the width from its x to the right margin, whatever its
            // measured need.
            dropDown.Box->setGeometry(FormatBoxX, y, width - Margin - FormatBoxX, RowHeight);
            break;
        case TColumn::Left:
            dropDown.Caption->setGeometry(LeftCaptionX, y, leftBoxX - LeftCaptionX, RowHeight);
            dropDown.Box->setGeometry(leftBoxX, y, boxWidth[left], RowHeight);
            break;
        case TColumn::Right:
            dropDown.Caption->setGeometry(rightCaptionX, y, rightBoxX - rightCaptionX, RowHeight);
            dropDown.Box->setGeometry(rightBoxX, y, boxWidth[right], RowHeight);
            break;
        }
    }
    // The bit-rate box is then narrowed so the check box fits inside the right column. For
    // example, a 130 px column with a 45 px check box leaves 130 - 4 - 45 = 81 px for the box.
    VideoBitrate->setFixedWidth(boxWidth[right] - VbrGap - vbrWidth);
    VBR_CHECK->setGeometry(VideoBitrate->geometry().right() + 1 + VbrGap, VideoBitrate->y(), vbrWidth,
                           RowHeight);
    PlaceAcross(width);
}

// What spans the dialog follows its width: the folder box, the clip label, the bars, the buttons.
void TOutPut_form::PlaceAcross(int width) {
    // The background is rebuilt at the new width because `paintEvent` draws that image at the
    // origin.
    setFixedSize(width, OutputSize.height());
    background_ = MakeOutputBackground(width);
    // The folder button sits against the right margin, and the folder box stops 7 px before it.
    const int folderButtonX = width - Margin - FolderButtonWidth;
    openfolderbutton->move(folderButtonX, openfolderbutton->y());
    Edit1->setGeometry(Edit1->x(), Edit1->y(), folderButtonX - 7 - Edit1->x(), Edit1->height());
    Label20->setGeometry(LeftCaptionX, Label20->y(), width - 2 * Margin, Label20->height());
    EstimateLabel->setGeometry(LeftCaptionX, EstimateLabel->y(), width - 2 * Margin, EstimateLabel->height());
    for (QProgressBar* bar : {Gauge, Main_Gauge}) {
        bar->setGeometry(BarX, bar->y(), width - Margin - BarX, bar->height());
    }
    back_button->move(Margin, back_button->y());
    // Example: at width 460, Run goes to (460 - 84) / 2 = 188 and Stop to 460 - 16 - 84 = 360.
    // Pause follows Run.
    run_button->move((width - ButtonWidth) / 2, run_button->y());
    pause->move(run_button->pos());
    ZemButton2->move(width - Margin - ButtonWidth, ZemButton2->y());
}

// Returns the live record. Changes made through it reach the controls only when `ShowChoices`
// runs, or, for the folder, `ShowRunning`.
TOutputChoices& TOutPut_form::Choices() {
    return choices_;
}

// Rebuilds every box from the record and selects its stored index. Signals are blocked so that
// this does not loop back through `DropDownChanged`.
void TOutPut_form::ShowChoices() {
    for (const TMirroredDropDown& dropDown : dropDowns_) {
        const TDropDown& choice = choices_.*dropDown.Choice;
        const QSignalBlocker block(dropDown.Box);
        dropDown.Box->clear();
        dropDown.Box->addItems(choice.Items);
        dropDown.Box->setCurrentIndex(choice.Index);
    }
    VBR_CHECK->setChecked(choices_.Vbr);
    text_check->setChecked(choices_.Subtitles);
    RadioButton1->setChecked(!choices_.ToNewFolder);
    RadioButton2->setChecked(choices_.ToNewFolder);
    Edit1->setText(choices_.OutputFolder);
}

// A new format replaces the format-dependent lists in the record, so every box is refilled and the
// rate controls and estimate follow it. The format index is stored for the next start. Any other
// box only stores its index.
void TOutPut_form::DropDownChanged(TDropDown TOutputChoices::*choice, int index) {
    if (choice == &TOutputChoices::Format) {
        ChangeFormat(choices_, index);
        ShowChoices();
        cboFrameSize->setEnabled(true);
        ShowRateEnabling();
        RememberFormat();
        ShowEstimate();
        return;
    }
    (choices_.*choice).Index = index;
    if (choice == &TOutputChoices::VideoBitrate) {
        RememberQuality();
    }
    ShowEstimate();
}

// A quality is kept for the next start (bit rates never were); a bit rate chosen forgets it.
void TOutPut_form::RememberQuality() {
    // An empty value is stored when a bit rate is chosen; `ReadRememberedFormat` treats empty as
    // no remembered quality.
    const QString quality = QualityChosen(choices_) ? choices_.VideoBitrate.Text() : QString();
    GuardSettingsWrite(this, [this, &quality] {
        TSettingsStore(programFolder_).Write(SettingKeys::OutputQuality, quality);
    });
}

void TOutPut_form::ShowRateEnabling() {
    // A disabled format box means the settings are locked (see `SetSettingsEnabled`), and that
    // lock must not be undone here.
    if (!ComboBox_format->isEnabled()) {
        return; // a run holds every setting
    }
    const bool modern = IsModernFormat(choices_.Format.Index);
    // Modern formats always use the bit-rate box for a quality, so VBR is off and the box stays
    // on. Other formats disable the box while VBR is checked.
    VBR_CHECK->setEnabled(!modern);
    VideoBitrate->setEnabled(modern || !choices_.Vbr);
}

void TOutPut_form::ShowEstimate() {
    // Without `commands_` there is nothing to estimate from, so the label is cleared.
    if (commands_ == nullptr) {
        EstimateLabel->setText(QString());
        return;
    }
    std::vector<int64_t> bytes = commands_->EstimatedOutputBytes(choices_);
    if (!recipientsFile_.isEmpty()) { // one copy of each video per recipient
        for (int64_t& size : bytes) {
            // A negative size stays as it is, not multiplied. Known sizes scale by the recipient
            // count; for example, 200 MB with 3 recipients becomes 600 MB.
            size = size < 0 ? size : size * recipientsCount_;
        }
    }
    EstimateLabel->setText(EstimateText(bytes));
}

// The drop-downs, including the format box, are enabled before `ShowRateEnabling` runs, so its
// format-box check passes. When enabling, the folder controls and the VBR and bit-rate controls
// follow the record instead of all turning on.
void TOutPut_form::SetSettingsEnabled(bool enabled) {
    RadioButton1->setEnabled(enabled);
    RadioButton2->setEnabled(enabled);
    Recipients_button->setEnabled(enabled);
    NoRecipients_button->setEnabled(enabled);
    for (const TMirroredDropDown& dropDown : dropDowns_) {
        dropDown.Box->setEnabled(enabled);
    }
    if (enabled) {
        ShowDestinationEnabling();
        ShowRateEnabling();
    } else {
        Edit1->setEnabled(false);
        openfolderbutton->setEnabled(false);
    }
}

void TOutPut_form::ShowDestinationEnabling() {
    Edit1->setEnabled(choices_.ToNewFolder);
    openfolderbutton->setEnabled(choices_.ToNewFolder);
}

// A negative percent switches the bar to Qt's busy indicator through the empty range. Values above
// 100 are clamped to a full bar.
void TOutPut_form::ShowBar(QProgressBar* bar, int percent) {
    if (percent < 0) {
        bar->setRange(0, 0); // busy: the length is unknown
        return;
    }
    bar->setRange(0, FullBar);
    bar->setValue(qMin(percent, FullBar));
}

// The clock ticks only while a run shows as running; pausing stops `Timer1` as well.
void TOutPut_form::ShowRunOrPause(bool running) {
    run_button->setVisible(!running);
    pause->setVisible(running);
    if (running) {
        Timer1.start();
    } else {
        Timer1.stop();
    }
}

// Runs on the first show after construction or after `done`. It clears the aborted flag, the
// clock, the bars and the clip count (0 without a counter), shows Run, and disables Back until a
// run starts.
void TOutPut_form::SetUp() {
    QCoreApplication::processEvents();
    setUpDone_ = true;
    runAborted_ = false;
    Label20->setText(QStringLiteral("Current Clip [1/%1]: ").arg(videoCount_ ? videoCount_() : 0));
    clock_.Reset();
    Label16->setText(clock_.ElapsedText());
    Label19->setText(clock_.RemainingText());
    converted_ = 0;
    ShowBar(Gauge, 0);
    ShowBar(Main_Gauge, 0);
    ShowRunOrPause(false);
    run_button->setEnabled(true);
    back_button->setEnabled(false);
    ShowChoices();
    SetSettingsEnabled(true);
    ShowEstimate();
    VBR_CHECK->setToolTip(VbrHint);
    VBR_CHECK->setToolTipDuration(TooltipMilliseconds);
}

void TOutPut_form::ShowPreparing(bool preparing) {
    // While the run is being prepared, Run and every setting are locked.
    run_button->setEnabled(!preparing);
    SetSettingsEnabled(!preparing);
}

void TOutPut_form::ShowRunning() {
    SetSettingsEnabled(false);
    run_button->setEnabled(true); // it resumes a paused run
    back_button->setEnabled(true);
    ShowRunOrPause(true);
    Edit1->setText(choices_.OutputFolder); // the builder may have completed it
}

void TOutPut_form::ShowClip(const QString& text) {
    Label20->setText(text);
}

void TOutPut_form::ShowProgress(int currentPercent, int totalPercent) {
    ShowBar(Gauge, currentPercent);
    ShowBar(Main_Gauge, totalPercent);
}

void TOutPut_form::Finish() {
    // Bars go to full before `Timer2` closes the dialog in a later event.
    ShowProgress(FullBar, FullBar);
    converted_ = 1;
    ShowRunOrPause(false);
    back_button->setEnabled(false);
    Timer2.start();
}

void TOutPut_form::Timer1Timer() {
    // `converted_` is passed on every tick; `SetUp` sets it to 0 and `Finish` to 1.
    clock_.Tick(converted_);
    Label16->setText(clock_.ElapsedText());
    Label19->setText(clock_.RemainingText());
}

// Brings the dialog to the front and lets `commands_` finish the run before closing. The close
// goes through `reject`, so `CloseRequestAllowed` is consulted.
void TOutPut_form::Timer2Timer() {
    Timer2.stop();
    QApplication::setActiveWindow(this);
    raise();
    activateWindow();
    if (commands_ != nullptr) {
        commands_->FinishRun();
    }
    close();
}

// The browser starts at the stored output folder, not at the text in the box. A chosen folder
// updates the box and the record and is stored at once; cancelling changes nothing.
void TOutPut_form::openfolderbuttonClick() {
    TSettingsStore settings(programFolder_);
    const QString folder = ChooseFolder(this, settings.Read(SettingKeys::OutputDIR));
    if (folder.isEmpty()) {
        return;
    }
    Edit1->setText(folder);
    choices_.OutputFolder = folder;
    GuardSettingsWrite(this, [&settings, this] { settings.Write(SettingKeys::OutputDIR, Edit1->text()); });
}

void TOutPut_form::run_buttonClick() {
    if (commands_ == nullptr) {
        return;
    }
    // The same button resumes a paused run. Otherwise the destination is remembered before the
    // dialog is handed to `StartTasks`.
    if (commands_->IsPaused()) {
        commands_->Resume();
        ShowRunOrPause(true);
        return;
    }
    RememberDestination();
    commands_->StartTasks(*this);
}

// Only a folder that exists is kept: a half-typed path would send the next run nowhere.
void TOutPut_form::RememberDestination() {
    const QString folder = choices_.OutputFolder.trimmed();
    if (!choices_.ToNewFolder || folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    TSettingsStore settings(programFolder_);
    // Comparing as `QDir` treats two spellings of the same folder as equal, so the setting is not
    // rewritten for them.
    if (QDir(settings.Read(SettingKeys::OutputDIR)) == QDir(folder)) {
        return;
    }
    GuardSettingsWrite(this, [&settings, &folder] { settings.Write(SettingKeys::OutputDIR, folder); });
}

void TOutPut_form::RememberFormat() {
    GuardSettingsWrite(this, [this] {
        TSettingsStore(programFolder_).Write(SettingKeys::OutputFormat, choices_.Format.Index);
    });
}

// The lists that depend on the format follow the stored one; without one the dialog is as built.
void TOutPut_form::ReadRememberedFormat() {
    // A stored format outside 0..15 leaves the design-time lists in place.
    const int format = TSettingsStore(programFolder_).Read(SettingKeys::OutputFormat);
    if (format >= 0 && format < kOutputFormatCount) {
        ChangeFormat(choices_, format);
    }
    const QString quality = TSettingsStore(programFolder_).Read(SettingKeys::OutputQuality);
    // The stored quality is restored only when the current bit-rate list holds that exact text.
    // Otherwise the index `ChangeFormat` set stays.
    const int qualityIndex =
        quality.isEmpty() ? -1 : static_cast<int>(choices_.VideoBitrate.Items.indexOf(quality));
    if (qualityIndex >= 0) {
        choices_.VideoBitrate.Index = qualityIndex;
    }
}

void TOutPut_form::pauseClick() {
    if (commands_ == nullptr) {
        return;
    }
    commands_->Pause();
    ShowRunOrPause(false);
}

// Back only passes the request to `commands_`; the dialog's state is left unchanged.
void TOutPut_form::back_buttonClick() {
    QCoreApplication::processEvents();
    if (commands_ != nullptr) {
        commands_->SendToTray();
    }
}

void TOutPut_form::ZemButton2Click() {
    // The question is asked only while a run is working. Declining keeps both the run and the
    // dialog.
    const bool working = commands_ != nullptr && commands_->IsWorking();
    if (working && !Prompts().AskYesNo(this, StopQuestion, QStringLiteral("Warning"), TPromptIcon::Warning)) {
        return;
    }
    // Set before `close()`, so `CloseRequestAllowed` lets the close through without asking a
    // second time.
    runAborted_ = true;
    if (commands_ != nullptr) {
        // The dialog closes even when stopping failed; the run has reported the failure.
        try {
            commands_->Stop();
        } catch (const std::exception&) {
        }
    }
    close();
}

// After Stop, or with no `commands_`, closing is free. Otherwise a working run needs a yes before
// it is stopped and the dialog closes.
bool TOutPut_form::CloseRequestAllowed() {
    if (runAborted_ || commands_ == nullptr) {
        return true;
    }
    if (commands_->IsWorking() &&
        !Prompts().AskYesNo(this, CloseQuestion, QStringLiteral("Warning"), TPromptIcon::Warning)) {
        return false;
    }
    commands_->Stop();
    return true;
}

// Escape and the title-bar close land here; a refused request leaves the dialog open.
void TOutPut_form::reject() {
    if (CloseRequestAllowed()) {
        QDialog::reject();
    }
}

// Every way of closing passes here: the folder is remembered and the timers stopped. Clearing
// `setUpDone_` makes the next show run `SetUp` again.
void TOutPut_form::done(int result) {
    RememberDestination();
    Timer1.stop();
    Timer2.stop();
    setUpDone_ = false;
    QDialog::done(result);
}

void TOutPut_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!setUpDone_) {
        SetUp();
    }
}

// Draws the background built by `PlaceAcross` at the current width.
void TOutPut_form::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}

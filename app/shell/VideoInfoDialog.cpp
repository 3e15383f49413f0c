/*
 * The "Video Info" dialog: a fixed 444 × 510 window whose captions and headings are painted once
 * into a background image, with twelve read-only boxes set on the same row tops. Each time the
 * dialog is shown or activated again, FormActivate opens the selected video in the shared decoder,
 * builds the texts with BuildVideoInfoTexts and fills the boxes. When the open fails, the dialog
 * is either not shown or closed. done closes the decoder's file whichever way the dialog ends.
 */
#include "shell/VideoInfoDialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "media/MediaEngine.h"
#include "shell/VideoInfoTexts.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/FittingFont.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWidth = 444;
constexpr int kHeight = 510;
constexpr int kBoxLeft = 92;
constexpr int kCaptionLeft = 4;
constexpr int kBoxWidth = 333;
// Row tops in pixels, shared by captions and boxes, so index i of kBoxTops, kBoxNames, kCaptions
// and FormActivate's values array all describe one row; the wider gaps before 216 and 334 leave
// room for the Video and Audio headings.
constexpr int kBoxTops[TINFO_form::kBoxCount] = {32, 62, 92, 122, 153, 216, 245, 274, 334, 364, 394, 424};
const char* const kBoxNames[TINFO_form::kBoxCount] = {"Edit1",  "Edit2",  "Edit3",  "edit5",
                                                      "edit6",  "edit7",  "edit8",  "edit9",
                                                      "edit10", "edit11", "edit12", "edit13"};
const char* const kCaptions[TINFO_form::kBoxCount] = {
    "File Name:",  "Duration:",   "Bit Rate:", "File Size:", "Created:",     "Codec:",
    "Resolution:", "Frame Rate:", "Codec:",    "Bit Rate:",  "Sample Rate:", "Channels:"};

// The background with the field captions and the two group headings.
QImage InfoBackground() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 245));
    QPainter painter(&image);
    // A dark band along the bottom 56 pixels, from y 454, behind the OK button.
    painter.fillRect(QRect(0, kHeight - 56, kWidth, 56), QColor(34, 47, 66));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    // Each caption ends 6 pixels before its box; a caption the face in use makes too wide for the
    // room to the left is narrowed rather than cut at the window's edge.
    for (int i = 0; i < TINFO_form::kBoxCount; ++i) {
        // Caption width 92 − 6 − 4 = 82 pixels; right-aligned, so every caption ends at x 86.
        const QRect captionBox(kCaptionLeft, kBoxTops[i], kBoxLeft - 6 - kCaptionLeft, 22);
        const QString caption = QString::fromLatin1(kCaptions[i]);
        painter.setFont(NarrowedToFit(font, caption, captionBox.width()));
        painter.drawText(captionBox, Qt::AlignRight | Qt::AlignVCenter, caption);
    }
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(34, 76, 140));
    painter.drawText(12, 200, QStringLiteral("Video"));
    painter.drawText(12, 318, QStringLiteral("Audio"));
    painter.drawLine(60, 196, kWidth - 19, 196);
    painter.drawLine(60, 314, kWidth - 19, 314);
    return image;
}

} // namespace

TINFO_form::TINFO_form(TShellState& state, TFFDecoder& decoder, QWidget* parent)
    : QDialog(parent), state_(state), decoder_(decoder), background_(InfoBackground()) {
    setWindowTitle(QStringLiteral("Video Info"));
    setFixedSize(kWidth, kHeight);
    for (int i = 0; i < kBoxCount; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QString::fromLatin1(kBoxNames[i]));
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setGeometry(kBoxLeft, kBoxTops[i], kBoxWidth, 22);
    }
    auto* ok = new TZemButton(this);
    ok->setObjectName(QStringLiteral("OK_Button"));
    ok->SetPicture(MakeButtonStrip(QStringLiteral("OK"), 80, 30));
    // The 80 × 30 button sits 16 pixels from the right and 13 from the bottom, at x 348 and y 467,
    // inside the dark band.
    ok->move(kWidth - 80 - 16, kHeight - 30 - 13);
    connect(ok, &TZemButton::Click, this, &QDialog::accept);
    SetDefaultButton(*this, *ok);
}

void TINFO_form::ShowForSelectedVideo() {
    // FormActivate has already closed the decoder when it fails, so returning here leaves nothing
    // open.
    if (!FormActivate()) {
        return;
    }
    move(CentredOnScreen(QGuiApplication::primaryScreen()->geometry(), size()));
    exec();
}

bool TINFO_form::FormActivate() {
    const TList_item* video = state_.SelectedItem();
    // A missing selection and a file that will not open both close the decoder, so no half-opened
    // file stays on it.
    if (video == nullptr || !decoder_.Open(video->FileName)) {
        decoder_.Close();
        return false;
    }
    const TVideoInfoTexts texts =
        BuildVideoInfoTexts(decoder_.ProbeReport(), decoder_.FirstVideoStream(), decoder_.FirstAudioStream(),
                            FileCreationTime(video->FileName));
    const QString values[kBoxCount] = {texts.FileName,     texts.Duration,   texts.BitRate,
                                       texts.FileSize,     texts.Created,    texts.VideoCodec,
                                       texts.Resolution,   texts.FrameRate,  texts.AudioCodec,
                                       texts.AudioBitRate, texts.SampleRate, texts.Channels};
    for (int i = 0; i < kBoxCount; ++i) {
        boxes_[i]->setText(values[i]);
        // Putting the cursor at 0 keeps the start of a long value, such as a file name, in view.
        boxes_[i]->setCursorPosition(0);
    }
    return true;
}

bool TINFO_form::event(QEvent* event) {
    // Coming back to the window (from another application, say) reads the file again.
    if (event->type() == QEvent::WindowActivate && isVisible() && !FormActivate()) {
        // The rejection waits for a zero timer, so this activation event finishes before the
        // dialog leaves exec.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
    return QDialog::event(event);
}

void TINFO_form::done(int result) {
    // OK, Escape, the close box and the rejection above all end in done, so the decoder's file is
    // released here for each of them.
    decoder_.Close();
    QDialog::done(result);
}

void TINFO_form::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, background_);
}

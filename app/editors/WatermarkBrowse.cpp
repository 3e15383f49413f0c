/*
 * Runs the watermark gallery dialog. SwitchCategory reads a folder's file list, and RebuildStrip
 * then sizes a white strip image for it. A single-shot timer draws one thumbnail per tick into
 * that strip, removing entries that cannot be read. RepaintView blends the selection frame into a
 * copy of the strip and hands the copy to the strip view. A second timer plays the selected
 * picture's frames into its cell. Browse clears the choice and runs the dialog modally, and Choose
 * records the path picked with "Ok" or a double click.
 */
#include "editors/WatermarkBrowse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "editors/GalleryArtwork.h"
#include "editors/GalleryPicture.h"
#include "editors/GalleryStrip.h"
#include "editors/GalleryStripView.h"
#include "platform/UserPrompts.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

const QString kTips = QStringLiteral("Tips");
const QString kDeleteQuestion = QStringLiteral("Are you sure delete the image watermark?");
const QString kDeleteRefused = QStringLiteral(
    "Can not delete this image watermark: you are not allowed to change its folder.\n"
    "The example watermarks are installed read-only; the pictures you load yourself are kept in "
    "\u201CUser-defined\u201D and can be deleted there.");
const QString kLoadUnreadable =
    QStringLiteral("Can not read this picture; it was not added to \u201CUser-defined\u201D.");
const QString kLoadNotCopied = QStringLiteral("Can not copy the picture into \u201CUser-defined\u201D.");

QString AskForWatermarkFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Load Watermark."), QString(),
                                        LoadWatermarkFilter());
}

QImage WhiteStrip(int width) {
    QImage strip(width, gallery::kStripHeight, QImage::Format_RGB32);
    strip.fill(Qt::white);
    return strip;
}

} // namespace

Twatermark_browse::Twatermark_browse(const TGalleryFolders& folders, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ChooseWatermarkFile(AskForWatermarkFile), folders_(folders), selectionFrame_(MakeSelectionFrame()),
      selectionMask_(MakeSelectionMask()), background_(MakeGalleryBackground()) {
    setWindowTitle(QStringLiteral("Browse"));
    setFixedSize(GallerySize);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setGeometry(GalleryView);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StripView = new TGalleryStripView;
    ScrollBox->setWidget(StripView);
    connect(StripView, &TGalleryStripView::Pressed, this, &Twatermark_browse::SelectAt);
    connect(StripView, &TGalleryStripView::DoubleClicked, this, &Twatermark_browse::StripDoubleClick);

    CreateCategoryButtons();
    CreateFooterButtons();

    // Single-shot: each BuildNextThumbnail restarts the timer itself while entries remain.
    buildTimer_.setSingleShot(true);
    buildTimer_.setInterval(BuildDelay);
    connect(&buildTimer_, &QTimer::timeout, this, &Twatermark_browse::BuildNextThumbnail);
    animationTimer_.setInterval(AnimationPeriod);
    connect(&animationTimer_, &QTimer::timeout, this, &Twatermark_browse::AnimationTick);

    // Until a category is shown, the band holds a blank white strip as wide as the view.
    strip_ = WhiteStrip(gallery::kViewWidth);
    ShowStripWidth();
}

void Twatermark_browse::CreateCategoryButtons() {
    for (int category = 0; category < static_cast<int>(GalleryCategories.size()); ++category) {
        auto* button = new TZemButton(this);
        const QRect place = GalleryCategoryPlaces[category];
        button->SetPicture(
            MakeCategoryButtonStrip(QString::fromLatin1(GalleryCategories[category].Label), place.size()));
        button->move(place.topLeft());
        connect(button, &TZemButton::Click, this, [this, category] { SwitchCategory(category); });
        CategoryButtons[category] = button;
    }
}

void Twatermark_browse::CreateFooterButtons() {
    auto add = [this](const QString& label, const QRect& place) {
        auto* button = new TZemButton(this);
        button->SetPicture(MakeButtonStrip(label, place.width(), place.height()));
        button->move(place.topLeft());
        return button;
    };
    LoadWatermark_Button = add(QStringLiteral("Load Watermark"), GalleryLoadPlace);
    Delete_Button = add(QStringLiteral("Delete"), GalleryDeletePlace);
    Ok_Button = add(QStringLiteral("Ok"), GalleryOkPlace);
    Cancel_Button = add(QStringLiteral("Cancel"), GalleryCancelPlace);
    connect(LoadWatermark_Button, &TZemButton::Click, this, &Twatermark_browse::LoadWatermarkClick);
    connect(Delete_Button, &TZemButton::Click, this, &Twatermark_browse::DeleteClick);
    connect(Ok_Button, &TZemButton::Click, this, &Twatermark_browse::OkClick);
    SetDefaultButton(*this, *Ok_Button);
    connect(Cancel_Button, &TZemButton::Click, this, &Twatermark_browse::CancelClick);
}

std::optional<QString> Twatermark_browse::Browse() {
    // The choice is cleared on each showing, so a choice from an earlier showing is never
    // returned.
    chosen_.reset();
    exec();
    return chosen_;
}

void Twatermark_browse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every showing returns to Protection and rebuilds its strip.
    SwitchCategory(kProtectionCategory);
}

void Twatermark_browse::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}

void Twatermark_browse::done(int result) {
    // The dialog is reused, so both timers and the animation are stopped here and no ticks arrive
    // while it is hidden.
    buildTimer_.stop();
    animationTimer_.stop();
    animation_.Stop();
    QDialog::done(result);
}

void Twatermark_browse::SwitchCategory(int category) {
    category_ = category;
    folder_ = folders_.FolderOf(category);
    if (category == kUserCategory) {
        // The user folder is created when first shown; mkpath also succeeds when the folder
        // already exists.
        QDir().mkpath(folder_);
    }
    for (int index = 0; index < static_cast<int>(CategoryButtons.size()); ++index) {
        // The current category's button is disabled, and all the others are enabled.
        CategoryButtons[index]->setEnabled(index != category);
    }
    RebuildStrip();
}

void Twatermark_browse::RebuildStrip() {
    ScrollBox->horizontalScrollBar()->setValue(0);
    // A build still pending from the previous folder is stopped, because nextThumbnail_ indexes
    // the old list.
    buildTimer_.stop();
    pictures_ = FolderFiles(folder_);
    if (pictures_.isEmpty()) {
        strip_ = WhiteStrip(gallery::kViewWidth);
        selected_ = -1;
        StartOrStopAnimation();
        ShowStripWidth();
        RepaintView();
        return;
    }
    // The strip is sized for all entries up front; the cells are filled in later, one per tick.
    strip_ = WhiteStrip(gallery::StripWidth(static_cast<int>(pictures_.size())));
    selected_ = 0;
    ShowStripWidth();
    nextThumbnail_ = 0;
    // Only the first thumbnail waits BuildDelay milliseconds; the later ones follow with a delay
    // of 0.
    buildTimer_.start(BuildDelay);
    StartOrStopAnimation();
    RepaintView();
}

// One picture per timer tick, left to right, so the window keeps answering while large pictures
// decode; entries that are no readable pictures leave the strip.
void Twatermark_browse::BuildNextThumbnail() {
    if (nextThumbnail_ >= pictures_.size()) {
        return;
    }
    const QString& path = pictures_[nextThumbnail_];
    const std::optional<QImage> thumbnail =
        HasPictureExtension(path) ? ReadThumbnail(path) : std::optional<QImage>();
    if (thumbnail) {
        const QRect place = gallery::ThumbnailPlace(thumbnail->size());
        const QPoint cell = gallery::CellOrigin(nextThumbnail_);
        QPainter painter(&strip_);
        // The cell is whitened first, then the thumbnail is drawn at its offset inside the cell.
        painter.fillRect(QRect(cell, QSize(gallery::kCellSize, gallery::kCellSize)), Qt::white);
        painter.drawImage(cell + place.topLeft(), *thumbnail);
        painter.end();
        ++nextThumbnail_;
    } else {
        // nextThumbnail_ is not advanced, because the following entry has moved into this index.
        RemoveEntry(nextThumbnail_);
    }
    RepaintView();
    if (nextThumbnail_ < pictures_.size()) {
        // A zero delay returns to the event loop between pictures, so clicks and paints run in
        // between.
        buildTimer_.start(0);
    }
}

void Twatermark_browse::RemoveEntry(int index) {
    pictures_.removeAt(index);
    if (pictures_.isEmpty()) {
        strip_ = WhiteStrip(gallery::kViewWidth);
        selected_ = -1;
        StartOrStopAnimation();
    } else {
        // The cells from `index` on are not drawn yet, so cutting the strip's right end suffices.
        strip_ = strip_.copy(0, 0, strip_.width() - gallery::kCellPitch, gallery::kStripHeight);
        if (index < selected_) {
            --selected_; // the selected picture moved one cell to the left
        } else if (index == selected_) {
            // Only removing the last entry needs a clamp. Example: 3 entries with selected_ 2 and
            // entry 2 removed leaves 2 entries, so selected_ becomes 1.
            selected_ = std::min(selected_, static_cast<int>(pictures_.size()) - 1);
            StartOrStopAnimation(); // the entry that moved into its place is selected now
        }
    }
    ShowStripWidth();
}

void Twatermark_browse::ShowStripWidth() {
    // The view is never narrower than the band, so an empty or short strip still fills it.
    StripView->resize(std::max(strip_.width(), gallery::kViewWidth), gallery::kStripHeight);
}

void Twatermark_browse::RepaintView() {
    if (selected_ < 0) {
        StripView->SetPicture(QImage());
    } else {
        // The frame is blended into a copy, so strip_ stays unframed and later selections do not
        // stack frames.
        QImage copy = strip_;
        gallery::BlendSelectionFrame(copy, selectionFrame_, selectionMask_, gallery::CellOrigin(selected_));
        StripView->SetPicture(copy);
    }
    StripView->repaint(); // now, so that the strip visibly fills from left to right
}

void Twatermark_browse::SelectAt(int x, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        return;
    }
    const int entry = gallery::EntryAt(x, static_cast<int>(pictures_.size()));
    // A click off every entry keeps the current selection.
    if (entry < 0) {
        return;
    }
    selected_ = entry;
    StartOrStopAnimation();
    RepaintView();
}

void Twatermark_browse::StartOrStopAnimation() {
    // Only a selected file with at least two frames that the animation manages to start is
    // animated; in every other case the animation and its timer are stopped.
    const bool animated = selected_ >= 0 && PictureFrameCount(pictures_[selected_]) >= 2 &&
                          animation_.Start(pictures_[selected_]);
    if (animated) {
        animationTimer_.start();
    } else {
        animation_.Stop();
        animationTimer_.stop();
    }
}

void Twatermark_browse::AnimationTick() {
    const std::optional<QImage> cell = animation_.Tick();
    // The animation can end by itself; its timer then stops too.
    if (!animation_.Running()) {
        animationTimer_.stop();
    }
    if (!cell || selected_ < 0) {
        return;
    }
    QPainter painter(&strip_);
    // The frame is drawn into strip_ itself, so when playback stops the last frame shown stays in
    // the cell.
    painter.drawImage(gallery::CellOrigin(selected_), *cell);
    painter.end();
    RepaintView();
}

void Twatermark_browse::Choose(const QString& path) {
    selectedPicturePath_ = path;
    chosen_ = path;
}

void Twatermark_browse::OkClick() {
    // "Ok" with nothing selected still closes the dialog, leaving chosen_ empty.
    if (selected_ >= 0 && selected_ < pictures_.size()) {
        Choose(pictures_[selected_]);
    }
    accept();
}

void Twatermark_browse::StripDoubleClick() {
    // A double click with nothing selected does nothing.
    if (selected_ >= 0 && selected_ < pictures_.size()) {
        Choose(pictures_[selected_]);
        accept();
    }
}

void Twatermark_browse::CancelClick() {
    reject();
}

void Twatermark_browse::LoadWatermarkClick() {
    const QString chosen = ChooseWatermarkFile(this);
    if (chosen.isEmpty()) {
        return;
    }
    // The dialog switches first, so folder_ is the user folder and exists before the copy.
    SwitchCategory(kUserCategory);
    const QString name = NextUserFileName(folder_, chosen);
    // A picture that cannot be read would only be dropped from the strip again.
    if (HasPictureExtension(chosen) && !ReadThumbnail(chosen)) {
        Prompts().ShowMessage(this, kLoadUnreadable, kTips, TPromptIcon::Warning);
        return;
    }
    // QFile::copy does not overwrite an existing target, so an existing file there makes it fail.
    if (!QFile::copy(chosen, folder_ + name)) {
        Prompts().ShowMessage(this, kLoadNotCopied, kTips, TPromptIcon::Warning);
        return;
    }
    RebuildStrip();
    // RebuildStrip reset the scroll to 0; this moves it to the strip's right end instead.
    ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->maximum());
    RepaintView();
}

void Twatermark_browse::DeleteClick() {
    // The question is asked before the selection is checked, so a "Yes" with nothing selected does
    // nothing.
    if (!Prompts().AskYesNo(this, kDeleteQuestion, kTips, TPromptIcon::Question)) {
        return;
    }
    if (selected_ < 0 || selected_ >= pictures_.size()) {
        return;
    }
    const int scroll = ScrollBox->horizontalScrollBar()->value();
    const QString path = pictures_[selected_];
    // A failed remove still counts as success when the file is gone anyway.
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        Prompts().ShowMessage(this, kDeleteRefused, kTips, TPromptIcon::Warning);
        return;
    }
    pictures_.removeAt(selected_);
    QCoreApplication::processEvents();
    // RebuildStrip reads the folder again, so the list ends up as whatever the folder now holds.
    // The selection goes back to the first entry.
    RebuildStrip();
    RepaintView();
    // The scroll position from before the delete is restored, since RebuildStrip set it to 0.
    ScrollBox->horizontalScrollBar()->setValue(scroll);
}

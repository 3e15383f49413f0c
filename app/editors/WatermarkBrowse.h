// The watermark gallery ("Browse"): eleven categories of pictures shown one at a time as a
// scrolling strip of thumbnails; the selected animated GIF plays in its cell. "Load Watermark"
// copies a picture of the user's into "User-defined", "Delete" removes the selected file, "Ok" or
// a double click chooses the selected picture. Created once and shown modally whenever a picture
// is to be chosen; each showing starts in "Protection" with the first picture selected.
// Main thread only. The public controls are children of the window, which owns them.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include "editors/GalleryAnimation.h"
#include "editors/GalleryFolders.h"

class QScrollArea;
class TGalleryStripView;
class TZemButton;

class Twatermark_browse : public QDialog {
    Q_OBJECT
public:
    static constexpr int BuildDelay = 30;       // milliseconds from a rebuild to its first thumbnail
    static constexpr int AnimationPeriod = 100; // milliseconds per frame of a selected GIF

    explicit Twatermark_browse(const TGalleryFolders& folders, QWidget* parent = nullptr);

    // Shows the gallery modally. The chosen picture's path after "Ok" or a double click on a
    // picture; nothing after "Cancel", closing, or "Ok" with no picture selected.
    std::optional<QString> Browse();

    // The picture last chosen; the image dialog sets it to the last picture used. Only "Ok" and a
    // double click change it; nothing clears it.
    const QString& SelectedPicturePath() const { return selectedPicturePath_; }
    void SetSelectedPicturePath(const QString& path) { selectedPicturePath_ = path; }

    // Asks for the picture "Load Watermark" copies; empty means cancelled. A Qt file dialog by
    // default; tests replace it.
    std::function<QString(QWidget* parent)> ChooseWatermarkFile;

    // What the window shows, for the image dialog's tests and ours.
    int CurrentCategory() const { return category_; }
    const QString& CurrentFolder() const { return folder_; }
    const QStringList& PictureList() const { return pictures_; }
    int SelectedIndex() const { return selected_; }
    const QImage& Strip() const { return strip_; }
    bool ThumbnailsPending() const { return buildTimer_.isActive(); }
    const TGalleryAnimation& Animation() const { return animation_; }
    bool AnimationTimerActive() const { return animationTimer_.isActive(); }

    // The category buttons in category order (Protection … Life, Animated GIF, User-defined).
    std::array<TZemButton*, 11> CategoryButtons{};
    TZemButton* LoadWatermark_Button;
    TZemButton* Delete_Button;
    TZemButton* Ok_Button;
    TZemButton* Cancel_Button;
    QScrollArea* ScrollBox; // the thumbnail band
    TGalleryStripView* StripView;

    // The handlers, public so that the image dialog's tests can drive the gallery while it is
    // shown modally.
    void SwitchCategory(int category);
    void SelectAt(int x, Qt::MouseButton button);
    void StripDoubleClick();
    void OkClick();
    void CancelClick();
    void LoadWatermarkClick();
    void DeleteClick();
    void AnimationTick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    void CreateCategoryButtons();
    void CreateFooterButtons();
    void RebuildStrip();
    void BuildNextThumbnail();
    void RemoveEntry(int index);
    void ShowStripWidth();
    void StartOrStopAnimation();
    void RepaintView();
    void Choose(const QString& path);

    TGalleryFolders folders_;
    int category_ = kProtectionCategory;
    QString folder_;
    QStringList pictures_;
    int selected_ = -1;
    QImage strip_;
    QImage selectionFrame_;
    QImage selectionMask_;
    QImage background_;
    TGalleryAnimation animation_;
    QTimer animationTimer_;
    QTimer buildTimer_;
    int nextThumbnail_ = 0; // the entry the build reaches next
    QString selectedPicturePath_;
    std::optional<QString> chosen_;
};

// The run tip: a borderless 550 × 356 window with rounded corners shown modally at the start of
// every conversion run; the run goes on once "Skip" closes it. Its other picture buttons open the
// maker's pages. Dragging the background with any button but the right one moves the window.
// Main thread only. The public controls are children of the window, which owns them.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

class TZemButton;

class TForm_run_tip : public QDialog {
    Q_OBJECT
public:
    explicit TForm_run_tip(QWidget* parent = nullptr);

    TZemButton* Download_Button; // the maker's other product
    TZemButton* Follow_Button;   // the maker's page on a social network
    TZemButton* Skip_Button;     // closes the tip; the run continues

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TZemButton* AddButton(const QString& label, int left);

    QImage background_;
    bool dragging_ = false;
    QPoint grabOffset_; // mouse position minus window position while dragging
};

// The rounded shape of a window: corner ellipses of 9 × 9 over a rectangle one pixel larger than
// the window in both directions.
QRegion RoundedWindowShape(const QSize& window);

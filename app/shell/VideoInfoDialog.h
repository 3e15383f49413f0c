// "Video Info": the technical properties of the selected video, read afresh from the file each
// time the window is activated. Created once at start-up and only shown and hidden afterwards.
// Main thread only; it uses the main window's decoder, which no one else uses while it is shown,
// and closes the decoder's file when it closes.
#pragma once

#include <array>

#include <QDialog>
#include <QImage>

#include "pipeline/ShellState.h"

class QLineEdit;
class TFFDecoder;

class TINFO_form : public QDialog {
    Q_OBJECT
public:
    // `state` and `decoder` outlive the window.
    TINFO_form(TShellState& state, TFFDecoder& decoder, QWidget* parent = nullptr);

    // Fills the boxes for the selected video and shows the window modally, centred on the screen.
    // When the file cannot be opened (moved, deleted) nothing is shown.
    void ShowForSelectedVideo();

    // The twelve boxes from top to bottom (Edit1, Edit2, Edit3, edit5 … edit13).
    QLineEdit* Box(int index) const { return boxes_[index]; }
    static constexpr int kBoxCount = 12;

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Fills the boxes from the file; false when it cannot be opened.
    bool FormActivate();

    TShellState& state_;
    TFFDecoder& decoder_;
    QImage background_;
    std::array<QLineEdit*, kBoxCount> boxes_{};
};

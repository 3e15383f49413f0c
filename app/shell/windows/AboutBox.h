// The about box: the product picture, the running version in the label `ver`, and the support
// e-mail and home page addresses, which open in the desktop's mail program and browser when
// clicked. Closed by the title bar only. Shown modally, centred, from Help > About. Main thread only. The
// public controls are children of the window, which owns them.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QUrl;
class TClickLabel;

class TABOUT_Form : public QDialog {
    Q_OBJECT
public:
    explicit TABOUT_Form(QWidget* parent = nullptr);

    QLabel* ver;              // the running version
    TClickLabel* SupportLink; // the support e-mail address
    TClickLabel* HomeLink;    // the home page address

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TClickLabel* AddLink(const QString& caption, const QString& address, int top, const QUrl& target);

    QImage background_;
};

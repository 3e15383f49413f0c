// The log window ("Log window"): a read-only text of the files a conversion run could not convert.
// The run clears it at its start, adds its report lines at the end and shows it (not modally).
// Main thread only. The public controls are children of the window, which owns them.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class TForm_log : public QWidget {
    Q_OBJECT
public:
    explicit TForm_log(QWidget* parent = nullptr);

    void Clear();
    void AddLine(const QString& line);
    // Scrolls so that the end of the text (where the caret is) is visible.
    void ScrollToCaret();
    QString Text() const;

    QPlainTextEdit* Memo1;
};

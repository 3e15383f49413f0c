/*
 * A stay-on-top window whose whole area is one read-only, non-wrapping text box with both scroll
 * bars always shown. The methods forward to that box, so a caller clears it, appends lines, then
 * scrolls to the end.
 */
#include "shell/windows/LogWindow.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

TForm_log::TForm_log(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Log window"));
    // Left open after a run, it must not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(577, 391);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm_log::Clear() {
    Memo1->clear();
}

void TForm_log::AddLine(const QString& line) {
    Memo1->appendPlainText(line);
}

void TForm_log::ScrollToCaret() {
    // Moving the cursor to End first gives ensureCursorVisible the last line as its target.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

QString TForm_log::Text() const {
    return Memo1->toPlainText();
}

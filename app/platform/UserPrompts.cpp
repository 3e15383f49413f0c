/*
 * Provides the desktop implementation of the prompt seam, with modal QMessageBox dialogs and
 * desktop services, plus a process-wide pointer that lets Prompts() return an installed
 * replacement instead. Each question maps its dialog's result onto the seam's answer; file-manager
 * requests go over the session D-Bus first and fall back to opening the containing folder.
 */
#include "platform/UserPrompts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Information, and any value outside the listed cases, falls through to the information icon.
QMessageBox::Icon ToMessageBoxIcon(TPromptIcon icon) {
    switch (icon) {
    case TPromptIcon::Warning:
        return QMessageBox::Warning;
    case TPromptIcon::Error:
        return QMessageBox::Critical;
    case TPromptIcon::Question:
        return QMessageBox::Question;
    case TPromptIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

class TDesktopPrompts : public TUserPrompts {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     TPromptIcon icon) override {
        QMessageBox box(ToMessageBoxIcon(icon), caption, text, QMessageBox::Ok, parent);
        box.exec();
    }

    bool AskYesNo(QWidget* parent, const QString& text, const QString& caption, TPromptIcon icon) override {
        QMessageBox box(ToMessageBoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }

    bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption,
                     TPromptIcon icon) override {
        QMessageBox box(ToMessageBoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
        return box.exec() == QMessageBox::Ok;
    }

    TSaveAnswer AskSaveChanges(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        // Enter picks Save and Escape picks Cancel; closing the dialog also gives the escape
        // button's result.
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save:
            return TSaveAnswer::Save;
        case QMessageBox::Discard:
            return TSaveAnswer::Discard;
        // Any other result is treated as Cancel, so unsaved work is not discarded without an
        // explicit Discard.
        default:
            return TSaveAnswer::Cancel;
        }
    }

    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool ShowInFileManager(const QString& filePath) override {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
        // Blocks for at most 3000 ms waiting for a file manager that serves ShowItems; the empty
        // string passed above is its startup id.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return true;
        }
        // Without such a file manager, the file's folder is opened instead, so the file is shown
        // but not selected.
        return OpenUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
    }
};

TUserPrompts* installed = nullptr;

} // namespace

TUserPrompts& Prompts() {
    // A function-local static builds the desktop prompts on first use.
    static TDesktopPrompts desktop;
    return installed ? *installed : desktop;
}

void SetPrompts(TUserPrompts* prompts) {
    installed = prompts;
}

// Setup_Lumetra_Pro: checks the payload carried at the end of its own file, then shows the wizard.
#include <QApplication>

#include "InstallPlaces.h"
#include "Payload.h"
#include "SetupWizard.h"
#include "platform/UserPrompts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    QString error;
    // The payload is read from the running program's own file through the Linux /proc link. On
    // failure, `error` holds the reason.
    const auto payload = TPayload::Open(QStringLiteral("/proc/self/exe"), error);
    if (!payload) {
        Prompts().ShowMessage(
            nullptr,
            QStringLiteral("Setup cannot continue: %1.\nNothing was installed. Please download "
                           "Setup_Lumetra_Pro again.")
                .arg(error),
            QStringLiteral("Tips"), TPromptIcon::Error);
        // The program exits with 1 before any wizard window exists.
        return 1;
    }
    const TPayloadEntry* licence = payload->Find(QLatin1String(InstallNames::LicenceFile));
    // The licence is optional: a missing entry or a failed read gives empty text.
    const QString licenceText =
        licence ? QString::fromUtf8(payload->Read(*licence).value_or(QByteArray())) : QString();
    TSetupWizard wizard(&*payload, SystemPlaces(), licenceText);
    wizard.show();
    // If the wizard asked to exit while it was being built or shown, the program returns 0 without
    // entering the event loop.
    return wizard.ExitRequested() ? 0 : application.exec();
}

// Upgrade: installs the update the program downloaded into its folder, then starts the program.
#include <QApplication>

#include "Upgrade.h"
#include "platform/UserPrompts.h"
#include "settings/UpdateSignature.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Upgrade"));
    // The updater comes with the installation it updates, so its own version is the installed one.
    const TUpgradeResult result =
        Upgrade::Run(QApplication::applicationDirPath() + u'/', UpdateSignature::TrustedPublicKey(),
                     QStringLiteral(LUMETRA_VERSION_TEXT), SystemUpgradeHooks());
    const QString message = Upgrade::ResultMessage(result);
    if (!message.isEmpty()) {
        Prompts().ShowMessage(nullptr, message, QStringLiteral("Upgrade"), TPromptIcon::Warning);
    }
    return result == TUpgradeResult::Replaced ? 0 : 1;
}

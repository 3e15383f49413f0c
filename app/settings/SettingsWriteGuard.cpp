/*
 * Runs `step`, turning a refused settings write into an error box so the program goes on; other
 * exceptions still reach the caller.
 */
#include "settings/SettingsWriteGuard.h"

#include <QString>

#include "platform/UserPrompts.h"
#include "settings/ProfileFile.h"

void GuardSettingsWrite(QWidget* parent, const std::function<void()>& step) {
    try {
        step();
    } catch (const TProfileWriteError& refusal) {
        Prompts().ShowMessage(parent, QString::fromStdString(refusal.what()),
                              QStringLiteral("Norvane Lumetra"), TPromptIcon::Error);
    }
}

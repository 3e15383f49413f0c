/*
 * Shows an error's text in an error box through the prompt seam, under the program's title.
 */
#include "shell/GeneralError.h"

#include <QString>

#include "platform/UserPrompts.h"

void ShowGeneralError(QWidget* parent, const std::exception& error) {
    Prompts().ShowMessage(parent, QString::fromUtf8(error.what()), QStringLiteral("Norvane Lumetra"),
                          TPromptIcon::Error);
}

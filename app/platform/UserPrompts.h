// The one seam through which the program shows message boxes, asks questions and hands things to
// the desktop (web pages, mail, folders, files). Windows call Prompts(); tests install a recorder
// with SetPrompts so nothing blocks and every text can be checked. Main thread only.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

enum class TPromptIcon { Information, Warning, Error, Question };

// The answers to "save changes?".
enum class TSaveAnswer { Save, Discard, Cancel };

class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;

    // A message box with an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             TPromptIcon icon) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& caption, TPromptIcon icon) = 0;
    // An OK/Cancel question; true for OK. Seams that do not tell the two kinds apart answer it as
    // a Yes/No question.
    virtual bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption, TPromptIcon icon) {
        return AskYesNo(parent, text, caption, icon);
    }
    // A Save/Discard/Cancel question about unsaved work. Seams that do not know it ask Yes/No:
    // Yes saves, No discards.
    virtual TSaveAnswer AskSaveChanges(QWidget* parent, const QString& text, const QString& caption) {
        return AskYesNo(parent, text, caption, TPromptIcon::Question) ? TSaveAnswer::Save
                                                                      : TSaveAnswer::Discard;
    }
    // Opens a file, folder, web or mail address with the desktop's handler; false when that fails.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Shows a file selected in the file manager (or at least opens its folder).
    virtual bool ShowInFileManager(const QString& filePath) = 0;
};

// The prompts in use: the desktop's by default.
TUserPrompts& Prompts();

// Replaces the prompts in use (tests); nullptr restores the desktop's. The caller keeps ownership
// and must keep `prompts` alive while installed.
void SetPrompts(TUserPrompts* prompts);

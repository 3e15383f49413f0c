// Records what the windows hand to the prompt seam instead of showing or opening anything.
#pragma once

#include <QList>
#include <QUrl>

#include "platform/UserPrompts.h"

class TPromptRecorder : public TUserPrompts {
public:
    TPromptRecorder() { SetPrompts(this); }
    ~TPromptRecorder() override { SetPrompts(nullptr); }

    void ShowMessage(QWidget*, const QString& text, const QString& caption, TPromptIcon) override {
        Messages << text;
        Captions << caption;
    }
    bool AskYesNo(QWidget*, const QString& text, const QString& caption, TPromptIcon) override {
        Messages << text;
        Captions << caption;
        return Answer;
    }
    TSaveAnswer AskSaveChanges(QWidget*, const QString& text, const QString& caption) override {
        Messages << text;
        Captions << caption;
        return SaveAnswer;
    }
    bool OpenUrl(const QUrl& url) override {
        Opened << url;
        return true;
    }
    bool ShowInFileManager(const QString& filePath) override {
        Opened << QUrl::fromLocalFile(filePath);
        return true;
    }

    QStringList Messages;
    QStringList Captions;
    bool Answer = true;                            // every Yes/No question is answered with this
    TSaveAnswer SaveAnswer = TSaveAnswer::Discard; // and every "save changes?" with this
    QList<QUrl> Opened;
};

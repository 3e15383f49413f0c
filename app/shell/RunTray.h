// The tray icon of a conversion run: shown while the program is sent to the tray, with the run's
// progress as its icon (0 … 10) and hint, and the menu "Open Window", "Pause"/"Resume" and
// "Exit". Owned by the main window; main thread only.
#pragma once

#include <functional>

#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class TConversionRun;

class TRunTray : public QObject {
    Q_OBJECT
public:
    // `run` is borrowed and outlives the tray. `restore` brings the windows back; `exit` stops
    // the run and ends the program (after the user has agreed).
    TRunTray(TConversionRun& run, std::function<void()> restore, std::function<void()> exit,
             QObject* parent = nullptr);
    ~TRunTray() override;

    // Whether the desktop shows tray icons; tests answer for it.
    std::function<bool()> Available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

    void ShowProgress(int index, const QString& hint);
    void Show();
    void Hide();
    bool IsShown() const { return icon_.isVisible(); }
    QString Hint() const { return icon_.toolTip(); }

    // The menu's items, by their captions' roles.
    QAction* OpenWindowItem;
    QAction* PauseItem; // "Pause" while running, "Resume" while paused
    QAction* ExitItem;

    // What the items do (also without a system tray, for tests).
    void PauseClick();
    void ExitClick();

private:
    TConversionRun& run_;
    std::function<void()> restore_;
    std::function<void()> exit_;
    QSystemTrayIcon icon_;
    QMenu* menu_;
};

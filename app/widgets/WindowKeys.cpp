#include "widgets/WindowKeys.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

#include "widgets/ZemButton.h"

namespace {

bool IsReturn(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// Watches the dialog itself: a key press reaches it only when the focused control passed it on.
class TDefaultButtonKey : public QObject {
public:
    TDefaultButtonKey(QDialog& dialog, TZemButton& button) : QObject(&dialog), button_(&button) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent() || button_.isNull() ||
            !IsReturn(static_cast<const QKeyEvent&>(*event))) {
            return false;
        }
        return PressButton(*button_);
    }

private:
    QPointer<TZemButton> button_;
};

// Controls that use Space themselves without claiming it from shortcuts: buttons and check boxes
// click, drop-down lists open. Text boxes claim it on their own.
bool KeepsSpace(const QWidget* focus) {
    return qobject_cast<const QAbstractButton*>(focus) != nullptr ||
           qobject_cast<const QComboBox*>(focus) != nullptr;
}

// Claims Space for such a control: the shortcut-override event is passed up from the focused
// control to the window when the control did not claim the key, and a claimed key is no shortcut.
class TSpaceKeeper : public QObject {
public:
    explicit TSpaceKeeper(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || watched != parent()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || !KeepsSpace(QApplication::focusWidget())) {
            return false;
        }
        key->accept();
        return true;
    }
};

} // namespace

bool PressButton(TZemButton& button) {
    if (!button.isVisible() || !button.isEnabled()) {
        return false;
    }
    emit button.Click();
    return true;
}

void SetDefaultButton(QDialog& dialog, TZemButton& button) {
    new TDefaultButtonKey(dialog, button);
}

void AddPlayPauseKey(QWidget& window, TZemButton& play, TZemButton& pause) {
    new TSpaceKeeper(window);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Space), &window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false); // holding it down must not flicker between play and pause
    // The buttons are children of the window, as the shortcut is.
    QObject::connect(shortcut, &QShortcut::activated, &window,
                     [&play, &pause] { PressButton(pause.isHidden() ? play : pause); });
}

void AddNudgeKeys(QWidget& target, std::function<void(QPoint step)> nudge) {
    const std::pair<Qt::Key, QPoint> arrows[] = {
        {Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}};
    for (const auto& [key, direction] : arrows) {
        for (const auto& [modifiers, distance] :
             {std::pair{Qt::NoModifier, 1}, std::pair{Qt::ShiftModifier, 10}}) {
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, key)), &target);
            shortcut->setContext(Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, &target,
                             [nudge, step = direction * distance] { nudge(step); });
        }
    }
}

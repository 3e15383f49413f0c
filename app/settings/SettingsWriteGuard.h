// Runs a handler step that writes settings; when the system refuses a write, the general error
// box shows "Unable to write to <file>" and the program goes on. Main thread only.
#pragma once

#include <functional>

class QWidget;

void GuardSettingsWrite(QWidget* parent, const std::function<void()>& step);

// The general error box: what a handler shows when an unexpected error ends it, so that the
// program goes on running. Goes through the prompt seam. Main thread only.
#pragma once

#include <exception>

class QWidget;

// A message box with the error's text, the program's title as caption and the error icon.
void ShowGeneralError(QWidget* parent, const std::exception& error);

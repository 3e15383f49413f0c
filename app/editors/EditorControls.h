// The small plain controls the editors lay on their dark background: check boxes with white
// captions, whole-number boxes and the little value labels beside the slider tracks. Each is
// named (its object name is the control's name in the editors) and placed; the parent owns it.
// Main thread only.
#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, QRect place);
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, int value, QRect place);
// White 10-pixel text, e.g. the percentage beside a slider.
QLabel* MakeValueLabel(QWidget* parent, const char* name, const QString& text, QRect place);

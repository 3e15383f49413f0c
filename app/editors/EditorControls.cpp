/*
 * Factory functions create a control as a child of the given parent, set its object name from a
 * Latin-1 string and its geometry, and return it. Check boxes and value labels get white window
 * text through NamedWhite. Spin boxes get a range and then a value instead.
 */
#include "editors/EditorControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>

namespace {

template <class Control> Control* NamedWhite(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    control->setPalette(palette);
    return control;
}

} // namespace

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, QRect place) {
    return NamedWhite(new QCheckBox(caption, parent), name, place);
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, int value, QRect place) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    // Set after the range, so the value is clamped to low..high.
    box->setValue(value);
    box->setGeometry(place);
    return box;
}

QLabel* MakeValueLabel(QWidget* parent, const char* name, const QString& text, QRect place) {
    QLabel* label = NamedWhite(new QLabel(text, parent), name, place);
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    return label;
}

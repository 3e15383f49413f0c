/*
 * Builds the moving-mark dialog: a check box, two spin boxes and a seed line in a form above OK
 * and Cancel. AskMovingMark creates the dialog on the stack, fills it with ShowPreset, runs it
 * modally and reads Preset back only on OK, so a cancelled dialog leaves the caller's preset as it
 * was.
 */
#include "editors/MovingMarkDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

TMovingMarkDialog::TMovingMarkDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MovingMarkDialog"));
    setWindowTitle(QStringLiteral("Moving mark"));
    OnBox = new QCheckBox(QStringLiteral("Move the watermark to a new place now and then"), this);
    SecondsBox = new QSpinBox(this);
    // A preset's Seconds outside 1..3600, or an Opacity outside 1..100, is clamped by setValue in
    // ShowPreset, so Preset can return a different number than the preset held.
    SecondsBox->setRange(1, 3600);
    SecondsBox->setSuffix(QStringLiteral(" s"));
    OpacityBox = new QSpinBox(this);
    OpacityBox->setRange(1, 100);
    OpacityBox->setSuffix(QStringLiteral(" %"));
    SeedBox = new QLineEdit(this);
    SeedBox->setMaxLength(256);
    SeedBox->setToolTip(QStringLiteral("The same seed gives the same places. In a copy made for a "
                                       "recipient, the recipient's id is the seed."));
    auto* form = new QFormLayout;
    form->addRow(OnBox);
    form->addRow(QStringLiteral("Stay in one place for"), SecondsBox);
    form->addRow(QStringLiteral("Opacity"), OpacityBox);
    form->addRow(QStringLiteral("Seed"), SeedBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TMovingMarkDialog::ShowPreset(const TMovingMarkPreset& preset) {
    OnBox->setChecked(preset.On);
    SecondsBox->setValue(preset.Seconds);
    OpacityBox->setValue(preset.Opacity);
    // An empty seed is replaced by a random whole number 0..999999 written as text, so Preset
    // returns that seed even when the user accepts without touching the box.
    SeedBox->setText(preset.Seed.isEmpty() ? QString::number(QRandomGenerator::global()->bounded(1000000))
                                           : preset.Seed);
}

TMovingMarkPreset TMovingMarkDialog::Preset() const {
    // The values go in the order on, seconds, opacity, seed, read straight from the controls at
    // the time of the call.
    return {OnBox->isChecked(), SecondsBox->value(), OpacityBox->value(), SeedBox->text()};
}

std::optional<TMovingMarkPreset> AskMovingMark(QWidget* parent, const TMovingMarkPreset& current) {
    TMovingMarkDialog dialog(parent);
    dialog.ShowPreset(current);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Preset();
}

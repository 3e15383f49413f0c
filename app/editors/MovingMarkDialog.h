// "Moving mark": the preset of the moving anti-piracy mark for one text or picture layer — on or
// off, how many seconds it stays in one place, its opacity while shown and the seed its places are
// chosen from (a recipient's id takes the seed's place in that recipient's copy). The editors ask
// through AskMovingMark and plan the layer's key frames from the answer. Main thread.
#pragma once

#include <optional>

#include <QDialog>

#include "layers/MovingMark.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TMovingMarkDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMovingMarkDialog(QWidget* parent = nullptr);

    // Shows `preset`; one without a seed is offered a new random one.
    void ShowPreset(const TMovingMarkPreset& preset);
    TMovingMarkPreset Preset() const;

    QCheckBox* OnBox;
    QSpinBox* SecondsBox;
    QSpinBox* OpacityBox; // percent
    QLineEdit* SeedBox;
};

// Asks for the preset of a layer that has `current`; nothing when the user cancels.
std::optional<TMovingMarkPreset> AskMovingMark(QWidget* parent, const TMovingMarkPreset& current);

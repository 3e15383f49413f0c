// The text style dialog "Font": font, size, bold and italic, alignment, colour, character and line
// spacing, scale, shadow, outline with fill, text on an arc, and three buttons that add ©, ® and ™
// to the text. Every change goes at once to the text layer selected in the editor that opens it;
// OK keeps the changes, Cancel (or closing the window) puts back what the dialog found when it
// was shown. The editor also reads the controls for a new layer's defaults and fills them from
// the layer it selects.
//
// The controls carry the object names the editor and the tests look them up by (checkbox16,
// fontsizeBox, Shape12, TEXTStroke …). Created once and shown modally by the text editor, which
// outlives it. Main thread only.
#pragma once

#include <QDialog>

#include "editors/TextStyleEditing.h"
#include "editors/TextStyleHost.h"
#include "editors/TextStyleValues.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QSpinBox;
class QToolButton;
class TColorSwatch;
class TZemButton;

class TTEXT_setup_Form : public QDialog {
    Q_OBJECT
public:
    TTEXT_setup_Form(TTextStyleHost& host, QWidget* parent = nullptr);
    TTextStyleValues Values() const;                 // what the controls show now
    void ShowValues(const TTextStyleValues& values); // fill the controls; applies nothing

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* CreateFontGroup();
    QWidget* CreateStyleButtons(QWidget* group);
    QWidget* CreateAlignmentButtons(QWidget* group);
    QWidget* CreateSymbolButtons(QWidget* group);
    QGroupBox* CreateSpacingGroup();
    QGroupBox* CreateShadowGroup();
    QGroupBox* CreateOutlineGroup();
    QGroupBox* CreateArcGroup();
    QWidget* CreateBottomButtons();

    // A control's change: written to the layer unless the controls are being filled.
    void Changed(TTextStyleField field);
    void ConnectToggle(QCheckBox* box, TTextStyleField field);
    void ConnectToggle(QToolButton* button, TTextStyleField field);
    void ConnectSpin(QSpinBox* box, TTextStyleField field);
    void ConnectSwatch(TColorSwatch* swatch, TTextStyleField field);
    // Checking the outline unchecks the arc and the other way round.
    void ExcludeEachOther(QCheckBox* first, QCheckBox* second);
    void ShowAlignment(const TTextStyleValues& values);
    void ShowFontName(const QString& name);
    void ShowSizeText(const QString& text);

    TTextStyleHost& host_;
    TTextStyleEditing editing_;
    bool filling_ = false; // ShowValues is setting the controls

    // The controls, by the names the editor and the tests look them up by.
    QToolButton *checkbox16{}, *CheckBox9{};                       // bold, italic
    QToolButton *SpeedButton5{}, *SpeedButton6{}, *SpeedButton7{}; // align left, centre, right
    QToolButton *SpeedButton8{}, *SpeedButton1{}, *SpeedButton2{}; // add ©, ®, ™
    QFontComboBox* font_list1{};
    QComboBox* fontsizeBox{};
    TColorSwatch* Shape12{};                      // text colour
    QSpinBox *bsSkinSpinEdit1{}, *LabeledEdit1{}; // character and line spacing
    QSpinBox *Scale_w{}, *Scale_h{};
    QCheckBox* CheckBox14{};                      // shadow on
    QSpinBox* edit2{};                            // shadow offset
    TColorSwatch* Shape43{};                      // shadow colour
    QCheckBox* TEXTStroke{};                      // outline on
    QSpinBox* bsSkinSpinEdit2{};                  // outline width
    QCheckBox* CheckBox2{};                       // fill the outlined glyphs
    TColorSwatch* Shape1{};                       // their fill colour
    QCheckBox* TEXT3D{};                          // text on an arc
    QSpinBox *circle_box1{}, *circle_box2{};      // the arc's radii
    QSpinBox *circle_box3{}, *circle_box4{};      // its start and end, shown as 180 − the stored angle
    TZemButton *ADD_TEXT_BUTTON{}, *ZemButton1{}; // OK, Cancel
};

// The program's other windows as the main window reaches them. Created once at start-up after the
// main window (StartUp.cpp owns them) and handed to it; a window whose feature has not been built
// yet stays nullptr, and the commands that would open it do nothing. Main thread only.
#pragma once

class QDialog;
class QWidget;
class TINFO_form;
class TForm_log;
class TUpdateCheck;

struct TShellWindows {
    QDialog* TextEditor = nullptr;  // TADD_TEXT_Form
    QDialog* ImageEditor = nullptr; // TADD_IMAGE_FORM
    QDialog* ShapeEditor = nullptr; // TADD_SIGN_FORM
    QDialog* Output = nullptr;      // TOutPut_form
    TINFO_form* Info = nullptr;
    QDialog* Effect = nullptr;      // Teffect_form
    QDialog* Options = nullptr;     // Toption_form
    QDialog* About = nullptr;       // TABOUT_Form
    QDialog* SnapshotTip = nullptr; // TForm17
    QDialog* RunTip = nullptr;      // TForm_run_tip
    TForm_log* Log = nullptr;
    TUpdateCheck* UpdateCheck = nullptr;
};

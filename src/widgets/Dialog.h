#pragma once
// Dialog conventions shared by every window: the program font size, placement memory in the
// program INI file (section = the window's object name, e.g. "frm_Mozgas"), the sky-blue
// focused edit box, and Enter moving to the next control.
#include <QDialog>

class IniFile;
class QHBoxLayout;
class QPushButton;

enum class PlacementMode { None, Position, Full };

void RestoreWindowPlacement(QWidget *w, IniFile &ini);
void RestoreWindowPosition(QWidget *w, IniFile &ini);
void SaveWindowPlacement(QWidget *w, IniFile &ini);
void SaveWindowPosition(QWidget *w, IniFile &ini);

// Installs the sky-blue focus shading and Enter-moves-on on a window and its children.
void applyDialogConventions(QWidget *w, bool enterMovesOn = true);
// Sets a window's font to the program font size (Screen/FontSize).
void applyFontSize(QWidget *w);

// The right-aligned "OK" and "Mégsem" row of an edit dialog; the buttons are named btnOk and
// btnMegsem.
QHBoxLayout *okCancelRow(QPushButton *&ok, QPushButton *&cancel);

class MiraDialog : public QDialog {
    Q_OBJECT
public:
    // name: the component name ("frm_Login"), used as the INI section of the placement.
    // enterMovesOn false: Enter keeps its own meaning (a list window's accept, a scanner's Enter).
    MiraDialog(const QString &name, QWidget *parent = nullptr, PlacementMode mode = PlacementMode::Position,
               bool enterMovesOn = true);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    PlacementMode m_mode;
    bool m_enterMovesOn;
    bool m_shown = false;
};

#pragma once
// The window hook of the language template. One event filter on the application calls it for
// every window as it is shown, so no window needs its own call; it is installed only when the
// program was started with "kiir" as its first argument. The main window is left out.
#include <QString>

class QApplication;
class QWidget;

// Writes the window's texts (caption, actions, labels, buttons, check boxes, group boxes with their
// radio items, tab pages, grid headings) into the language file, in owner order; keys holding a
// value are left alone. A component the window did not name is written under the name a form
// designer would give it (Label1, CheckBox2, RadioGroup1, TabSheet3). Does nothing unless the
// language file is set.
void LanguageHook(QWidget *window);

// Sets the language file in the work folder and installs the filter when the program's first
// argument is "kiir"; otherwise does nothing.
void InstallLanguageHook(QApplication &app, const QString &workFolder);
// Installs the filter for the language file already set (tests).
void InstallLanguageHook(QApplication &app);

// True when the program was started with the first argument "kiir" (exact, case counts).
bool LanguageDumpMode();

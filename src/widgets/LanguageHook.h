#pragma once
// The window hook of the language template: every window calls it with itself when it opens.
// Only when the program was started with "kiir" as its first argument does it write the window's
// texts into lang.ini of the work folder (keys already holding a value are left alone).
class QWidget;

void LanguageHook(QWidget *window);

// True when the program was started with the first argument "kiir" (exact, case counts).
bool LanguageDumpMode();

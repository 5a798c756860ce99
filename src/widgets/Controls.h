#pragma once
// Small conventions of single controls that several windows share.
class QFrame;
class QLineEdit;
class QWidget;

// A raised panel, as the main window's pages frame their parts.
QFrame *raisedPanel(QWidget *parent = nullptr);

// Turns what the user types into capitals (or small letters) as it is typed, keeping the caret.
enum class LetterCase { Upper, Lower };
void forceCase(QLineEdit *edit, LetterCase letters = LetterCase::Upper);

#pragma once
// F1 in any window of the program asks for that window's help. One event filter on the application
// hands the window the key was pressed in to the handler, so no window needs its own key; a window
// whose own shortcut takes F1 (the main window's "Súgó") keeps it.
#include <functional>

class QWidget;

using HelpRequest = std::function<void(QWidget *window)>;

// Installs the filter once and sets (or replaces) the handler; an empty handler lets F1 through.
void InstallHelpKey(HelpRequest handler);

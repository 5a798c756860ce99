#pragma once
// Hands the main window's actions to the windows that carry them out.
void RegisterMainWindowActions();

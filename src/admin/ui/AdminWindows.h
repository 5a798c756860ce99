#pragma once
// Entry points of the administration windows for start-up and the main window.
class QWidget;

// The login window "Belépés azonosítás" (when beallit.vanbelep is 'I'). True once an attempt was
// accepted: the session user and rights are then set in Beall(). False on "Mégsem", on closing
// the window, or after an unexpected error (already shown): the program ends.
bool RunLogin(QWidget *parent = nullptr);

// "Felhasználók" (aFelhasznalo). Checks the administrator right itself, so the caller must not
// run CheckRight("aFelhasznalo") before it.
void OpenUsersWindow(QWidget *parent);

// "Adatbázisok" (aAdatbazis): the database list; written back to the program INI file (and the
// file saved) when the window closes.
void OpenDatabaseListWindow(QWidget *parent);

// "Adatbázis archiválása" (aArchival): archives the folder of the database in use. The program's
// connection stays open (the database goes in as the engine's snapshot), so the caller has
// nothing to reopen; it may refresh its current page. True when an archive was written.
bool ArchiveNow(QWidget *parent);

// "Adatbázis karbantartás" (aKarbantart): tells the user, starts QTX_Mirabox_Upd of the program
// folder without waiting. The caller then closes the main window.
void StartMaintenance(QWidget *parent);

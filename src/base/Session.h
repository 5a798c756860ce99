#pragma once
// Program-wide session pieces: the folders and the program INI file.
#include "base/IniFile.h"

#include <QString>

// The program INI file (QTX_Mirabox.ini in the work folder), loaded at start-up, written at exit.
IniFile &programIni();

struct Folders {
    QString program;   // the executable's folder, case kept
    QString work;      // program folder when QTX_Mirabox.ini lies there, else the per-user data folder
    QString ini;       // work + "/QTX_Mirabox.ini"
};

// Finds the folders. dataHome overrides the per-user data folder (tests).
Folders findFolders(const QString &programFolder, const QString &dataHome = {});

// Creates the work folder and its subfolders ("Data", "Archiv", "Lang", "Tmp", "Temp", "Kepek")
// and "Html" in the program folder. Returns false with the system's error text.
bool createFolders(const Folders &f, QString *error);

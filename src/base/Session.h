#pragma once
// Program-wide session pieces: the folders and the program INI file.
#include "base/IniFile.h"

#include <QString>

// The program INI file (QTX_Mirabox.ini in the work folder), loaded at start-up, written at exit.
IniFile &programIni();

// A program run from its build folder or from a copied folder keeps everything in its own folder.
// An installed one (the program in <prefix>/bin beside <prefix>/share/qtx-mirabox) lives in
// folders that belong to the system: it reads what it ships from the data and library folders and
// keeps the files a program folder would hold in the work folder, so every user can run it.
struct Folders {
    QString program;   // the executable's folder, case kept
    QString work;      // program folder when QTX_Mirabox.ini lies there, else the per-user data folder
    QString ini;       // work + "/QTX_Mirabox.ini"
    QString data;      // shipped, read-only: Help, Doc, sample Html templates, cimke.lwl, Logo.jpg
    QString lib;       // shipped register libraries (the simulator, the vendor's library by default)
    QString files;     // written beside the program: Micra, Html, SQL, and the shop's Logo.bmp, Logo.jpg
    bool installed = false;
};

// folder, or the executable's folder when the session has none set (a window test, a tool).
QString folderOrExecutables(const QString &folder);

// Finds the folders. dataHome overrides the per-user data folder (tests).
Folders findFolders(const QString &programFolder, const QString &dataHome = {});

// Creates the work folder and its subfolders ("Data", "Archiv", "Lang", "Tmp", "Temp", "Kepek")
// and "Html" in the files folder, where an installed program copies the sample templates that are
// missing. Returns false with the system's error text.
bool createFolders(const Folders &f, QString *error);

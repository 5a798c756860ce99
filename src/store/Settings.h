#pragma once
// The settings record TBeall: the beallit row, the owner name, the program INI values and the
// session state. One global record, loaded at start-up and after the settings dialog.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct Folders;

struct TBeall {
    // beallit row (flags true exactly when 'I'; null integers 0, null texts empty)
    QString alapvaros;
    int alapszallhat = 0;
    QString szlamegjegyzes;
    int raktardb = 0, alapafa0 = 0, alapafa1 = 0, alapafa2 = 0, alapfiztip = 0;
    QString formatdb, formatft;
    bool keszletmodosit = false, teljeskep = false;
    QString szlabetu, garimegjegyzes;
    bool vangari = false, vanformini = false, vanqrini = false, lehetnegativ = false;
    int szlapld = 0, cikkcikkszam = 0;
    bool nettoalap = false, egyeni = false, szinez = false, formatszla = false, aregyezo = false, utolsoar = false;
    int ugysz = 0;
    QString formatgysz, vat;
    bool vanbelep = false;
    int gyorsugyfel = 0;
    bool szallevvanar = false, usemapi = false, arnemkell = false;
    int szallpld = 0;
    bool kellkassza = false, datmodosit = false, vanpenztargep = false;
    QString sendername, senderemil, szallmegj;
    QString m1, m2, m3, m4, m5;
    bool autocikkszam = false;
    QString autocikkszammaszk;

    // owner
    QString tulajdonos;

    // program INI values
    QString htmlPath;
    bool katSzur = false;
    int cvLeft = 10, cvTop = 10, cvWidth = 640, cvHeight = 422;
    QString cfLocfile, cfHttp, cfLocal;
    int cfSeparator = 0;
    QDate lastArchive;
    QString archivePath;
    int stockEval = 0;              // 1 = weighted average book price on receipts
    QString sortS0n, sortS1n, sortS2n;
    QString printerSzallLev, printerEgyeb, printerPdf, printerPdfPath;
    bool cvFindMode = false, uvFindMode = false;
    int fontSize = 9;
    QString kEmil;
    QString registerLibrary;        // cash register library file; empty: the default beside the program

    // session
    QString felhasznalo = QStringLiteral("rendszergazda");
    bool rendszergazda = true, iras = true, nyomtathat = true, cikkszerkeszt = true;
    QString databaseFolder;
    QString programFolder, workFolder, iniPath;
    // The folders of an installed program (Folders, base/Session.h), read through the functions
    // below; each is the program folder when unset, as for a program run from its build folder.
    QString dataFolder, libFolder, filesFolder;
    QString shippedFiles() const { return dataFolder.isEmpty() ? programFolder : dataFolder; }
    QString libraries() const { return libFolder.isEmpty() ? programFolder : libFolder; }
    QString programFiles() const { return filesFolder.isEmpty() ? programFolder : filesFolder; }
    void setFolders(const Folders &f);
    bool archiveDue(const QDate &today) const { return today > lastArchive.addDays(5); }
};

// The global record.
TBeall &Beall();

// Reads the beallit row and the owner name into the record (the database part only).
void LoadSettings(const QSqlDatabase &d, TBeall &b);

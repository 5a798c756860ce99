/*
 * Holds one process-wide TBeall through Beall() and fills its folder paths from a Folders value.
 * LoadSettings fills a TBeall's other fields from the first beallit row by az, plus the first
 * tulajdonos value.
 */
#include "store/Settings.h"

#include "base/Session.h"
#include "store/Sql.h"

#include <QSqlRecord>

void TBeall::setFolders(const Folders &f)
{
    programFolder = f.program;
    workFolder = f.work;
    iniPath = f.ini;
    dataFolder = f.data;
    libFolder = f.lib;
    filesFolder = f.files;
}

TBeall &Beall()
{
    // A function-local static, created on the first call and the same object on every later one;
    // C++ makes its initialisation thread-safe.
    static TBeall b;
    return b;
}

void LoadSettings(const QSqlDatabase &d, TBeall &b)
{
    // ORDER BY az makes the chosen row the same each time when the table holds several.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT * FROM beallit ORDER BY az LIMIT 1"));
    // With no row, every field is still overwritten: texts become empty, numbers 0 and flags
    // false, rather than keeping earlier values.
    const bool has = q.next();
    auto txt = [&](const char *f) { return has ? q.value(QLatin1String(f)).toString() : QString(); };
    auto num = [&](const char *f) { return has ? q.value(QLatin1String(f)).toInt() : 0; };
    // Only the exact text "I" counts as true. For example, "i", "N", an empty text or null all
    // give false.
    auto flag = [&](const char *f) { return has && q.value(QLatin1String(f)).toString() == QLatin1String("I"); };
    b.alapvaros = txt("alapvaros");
    b.alapszallhat = num("alapszallhat");
    b.szlamegjegyzes = txt("szlamegjegyzes");
    b.raktardb = num("raktardb");
    b.alapafa0 = num("alapafa0");
    b.alapafa1 = num("alapafa1");
    b.alapafa2 = num("alapafa2");
    b.alapfiztip = num("alapfiztip");
    b.formatdb = txt("formatdb");
    b.formatft = txt("formatft");
    b.keszletmodosit = flag("keszletmodosit");
    b.teljeskep = flag("teljeskep");
    b.szlabetu = txt("szlabetu");
    b.garimegjegyzes = txt("garimegjegyzes");
    b.vangari = flag("vangari");
    b.vanformini = flag("vanformini");
    b.vanqrini = flag("vanqrini");
    b.lehetnegativ = flag("lehetnegativ");
    b.szlapld = num("szlapld");
    b.cikkcikkszam = num("cikkcikkszam");
    b.nettoalap = flag("nettoalap");
    b.egyeni = flag("egyeni");
    b.szinez = flag("szinez");
    b.formatszla = flag("formatszla");
    b.aregyezo = flag("aregyezo");
    b.utolsoar = flag("utolsoar");
    b.ugysz = num("ugysz");
    b.formatgysz = txt("formatgysz");
    b.vat = txt("vat");
    b.vanbelep = flag("vanbelep");
    b.gyorsugyfel = num("gyorsugyfel");
    b.szallevvanar = flag("szallevvanar");
    b.usemapi = flag("usemapi");
    b.arnemkell = flag("arnemkell");
    b.szallpld = num("szallpld");
    b.kellkassza = flag("kellkassza");
    b.datmodosit = flag("datmodosit");
    b.vanpenztargep = flag("vanpenztargep");
    b.sendername = txt("sendername");
    b.senderemil = txt("senderemil");
    b.szallmegj = txt("szallmegj");
    b.m1 = txt("m1");
    b.m2 = txt("m2");
    b.m3 = txt("m3");
    b.m4 = txt("m4");
    b.m5 = txt("m5");
    b.autocikkszam = flag("autocikkszam");
    b.autocikkszammaszk = txt("autocikkszammaszk");
    // Read by its own query, so it is set whether or not beallit had a row.
    b.tulajdonos = SqlText(d, QStringLiteral("SELECT tulajdonos FROM tulajdonos LIMIT 1"), QString());
}

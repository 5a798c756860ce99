/*
 * Answers --version, --help and -h on standard output. Only argv[1] is examined. --version prints
 * one version line; the help text is built from the kModes table plus notes on exit codes and the
 * work folder. Output is written as UTF-8 and the exit code is 0.
 */
#include "app/ProgramInfo.h"

#include "base/BuildInfo.h"

#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {

bool isVersion(const char *arg) { return std::strcmp(arg, "--version") == 0; }
bool isHelp(const char *arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// One row per mode: how it is called and what it does.
struct Mode {
    const char *call;
    const char *what;
};

// Each row prints as two lines: the call indented two spaces, its description six. A mode added
// here appears in the help.
constexpr Mode kModes[] = {
    {"QTX_Mirabox", "a program ablaka: adatbázis választás, majd a főablak"},
    {"QTX_Mirabox kiir", "ugyanígy, és minden ablak és jelentés a munkamappa lang.ini fájljába írja a szövegeit "
                         "(nyelvi sablon)"},
    {"QTX_Mirabox --report <azonosító> [kapcsolók] --pdf <fájl> [--database <mappa>]",
     "egy jelentés PDF-be, ablak nélkül; hibás parancssorra kiírja a kapcsolókat és a jelentések "
     "azonosítóit (például QTX_Mirabox --report ?)"},
    {"QTX_Mirabox --copy-database <mappa> postgresql://gép:port/adatbázis?user=név",
     "egy adatbázis mappa átmásolása üres szerver adatbázisba, ellenőrzéssel"},
    {"QTX_Mirabox --import-legacy <régi mappa> <új mappa | postgresql://…> [--import-legacy-ini <régi INI>]",
     "egy régi bolt Paradox táblái új adatbázisba; a jelentés útja a szabványos kimenetre kerül"},
    {"QTX_Mirabox --import-legacy-ini <régi INI>", "a régi INI fájl adatbázis listája és beállításai"},
    {"QTX_Mirabox --version", "a program változata"},
    {"QTX_Mirabox --help", "ez a leírás"},
};

} // namespace

// Later arguments are ignored, so "--help --version" still gives help.
bool IsProgramInfoCommand(int argc, char **argv) { return argc > 1 && (isVersion(argv[1]) || isHelp(argv[1])); }

QString versionText() { return QStringLiteral("QTX Mirabox ") + QLatin1String(base::kProgramVersion); }

QString helpText()
{
    QStringList lines{versionText() + QStringLiteral(": raktári nyilvántartó program"), QString(),
                      QStringLiteral("Használat:")};
    for (const Mode &m : kModes) {
        lines << QStringLiteral("  ") + QString::fromUtf8(m.call);
        lines << QStringLiteral("      ") + QString::fromUtf8(m.what);
    }
    lines << QString()
          << QStringLiteral("Kilépési kód a parancssori módokban: 0 kész, 1 a művelet nem sikerült, 2 hibás parancssor.")
          << QStringLiteral("A munkamappa a program mappája, ha ott van a QTX_Mirabox.ini, különben "
                            "~/.local/share/QTX_Mirabox; benne a QTX_Mirabox.ini és az adatbázisok.");
    // The lines are joined with '\n' and the text ends in one, so the output closes its last line.
    return lines.join(u'\n') + u'\n';
}

int RunProgramInfoCommand(int argc, char **argv)
{
    // Anything other than --version, which includes -h, prints the full help.
    const QString text = argc > 1 && isVersion(argv[1]) ? versionText() + u'\n' : helpText();
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

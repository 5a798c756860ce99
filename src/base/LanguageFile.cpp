/*
 * Keeps the language template path in a function-local static and writes window and report texts
 * into that file through IniFile. Each write loads the whole file, changes it and saves it. Every
 * writer returns at once while the path is empty.
 */
#include "base/LanguageFile.h"

#include "base/IniFile.h"

#include <QStringList>

namespace base {

namespace {
QString &file()
{
    static QString path;
    return path;
}
} // namespace

void setLanguageFile(const QString &path) { file() = path; }
QString languageFile() { return file(); }

bool isLanguageDumpArgument(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("kiir");
}

void writeWindowTexts(const QString &section, const LanguageKeys &keys)
{
    if (!languageDumpOn() || section.isEmpty()) return;
    IniFile ini(languageFile());
    bool changed = false;
    for (const auto &[key, value] : keys) {
        // A key that already has a non-empty value (a translation) is kept, and the file is saved
        // only if some key was filled.
        if (!ini.readString(section, key).isEmpty()) continue;
        ini.writeString(section, key, value);
        changed = true;
    }
    if (changed) ini.save(languageFile());
}

void ReportLanguageHook(const QString &reportName, const QString &title, const QList<ReportText> &texts)
{
    if (!languageDumpOn() || reportName.isEmpty()) return;
    IniFile ini(languageFile());
    ini.writeString(reportName, QStringLiteral("ReportTitle"), title);
    for (const ReportText &t : texts) {
        if (t.tag == kSkipTag || t.name.isEmpty()) continue;
        // A label gets ".Caption" and system data gets ".Text", so the name "Cim" gives the key
        // "Cim.Caption".
        ini.writeString(reportName, t.name + (t.kind == ReportText::Label ? QStringLiteral(".Caption") : QStringLiteral(".Text")),
                        t.text);
    }
    // Saved every time, because report texts always overwrite what the file holds.
    ini.save(languageFile());
}

} // namespace base

#pragma once
// The language template lang.ini: a section per window or report with its texts, from which
// translations are prepared. Written only when the program was started with "kiir"; never read
// back by the program. The window side (walking a window's widgets) lives with the windows; this
// is the file and the report hook, which need no screen.
#include <QList>
#include <QPair>
#include <QString>

namespace base {

// The template file; empty (the default) switches the hooks off. Start-up sets it under "kiir".
void setLanguageFile(const QString &path);
QString languageFile();
inline bool languageDumpOn() { return !languageFile().isEmpty(); }

// True when the first argument after the program is exactly "kiir" (case counts).
bool isLanguageDumpArgument(const QStringList &arguments);

// A window's keys in owner order. Keys that already hold a value (a translation) are kept.
using LanguageKeys = QList<QPair<QString, QString>>;
void writeWindowTexts(const QString &section, const LanguageKeys &keys);

// One printed text of a report: a label ("<name>.Caption") or a system-data field such as the
// page number or the date ("<name>.Text"). Elements tagged kSkipTag (the footer's report id) are
// left out.
struct ReportText {
    enum Kind { Label, SystemData };
    QString name;
    Kind kind = Label;
    QString text;
    int tag = 0;
};
inline constexpr int kSkipTag = 999;

// The report hook: every report calls it right after it is built. A report's keys always take
// the built-in texts, replacing what the file holds.
void ReportLanguageHook(const QString &reportName, const QString &title, const QList<ReportText> &texts);

} // namespace base

#pragma once
// Label jobs: the label settings ("Dymo" section), the label field table, the rows of the item
// and document label windows, the batch file dymo.bat and the start of the label tool. No widgets,
// so the whole print path runs headless.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class IniFile;
struct TBeall;

namespace devices {

constexpr int kLabelFieldCount = 8;

// The most labels one row may print: a mistyped count (or a receipt of thousands of screws) must
// not hold the label printer for hours. The label tool refuses a larger copy count by the same
// number.
constexpr int kMaxLabelCopies = 999;
// "A címkék száma legfeljebb 999 lehet."
QString labelCountLimitText();

// One label field: INI key and object name (the same word), checkbox caption, default, and whether
// its value goes through the code page 852 conversion.
struct LabelField {
    QString key;
    QString caption;
    bool defaultOn;
    bool cp852;
};
// In batch line order, whatever the order on screen.
const std::array<LabelField, kLabelFieldCount> &labelFields();

struct LabelSettings {
    QString printer;
    QString file;
    std::array<bool, kLabelFieldCount> used{};
};

// The "Dymo" section; the path defaults to workFolder + "/cimke.lwl" and is emptied when no such
// file exists.
LabelSettings readLabelSettings(const IniFile &ini, const QString &workFolder);
// "Printer", "File" and the eight flags, in that order.
void writeLabelSettings(IniFile &ini, const LabelSettings &s);
// A work folder without a label file of its own gets the sample shipped with the program,
// so the default path works on a fresh install. Only when the INI names no file.
void provideSampleLabel(const IniFile &ini, const QString &sampleFolder, const QString &workFolder);

// One row of a label window: its label count and the eight field values (the price already as its
// display text, nulls as empty text).
struct LabelRow {
    QString code;
    int count = 0;
    std::array<QString, kLabelFieldCount> values;
};

// Rows that give labels (count > 0): items not deleted in the item list's order (sortField is
// checked against the item table; the code breaks ties), or the lines of one document in line
// order with name, category, origin and unit from the item master and price and remark from the
// line. Both throw DbError.
QList<LabelRow> itemLabelRows(const QSqlDatabase &d, const QString &sortField, bool descending,
                              const QString &priceFormat, const QString &owner);
QList<LabelRow> documentLabelRows(const QSqlDatabase &d, int mozgas, const QString &priceFormat, const QString &owner);

// Label count sums (a null sum is 0): the whole item table, deleted items included; one document.
int itemLabelSum(const QSqlDatabase &d);
int documentLabelSum(const QSqlDatabase &d, int mozgas);
// "Alaphelyzet": every item's count to 0; the document's line counts back to their quantities,
// rounded to the nearest whole number.
void resetItemLabels(const QSqlDatabase &d);
void resetDocumentLabels(const QSqlDatabase &d, int mozgas);

// Grid edits. The item window stores name, category, origin, retail price and label count
// (text longer than its field, an empty required field or a count above kMaxLabelCopies is
// refused with DbError; the item store rules follow the price); the document window the label
// count of one line, within the same limit.
bool isItemLabelEditField(const QString &field);
void storeItemLabelField(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam, const QString &field,
                         const QVariant &value);
void storeLineLabelCount(const QSqlDatabase &d, int mozgas, int sor, int count);

// One line of dymo.bat with its CR LF: Windows-1250 bytes, the converted fields in code page 852,
// values not escaped.
QByteArray labelBatchLine(const LabelSettings &s, const LabelRow &row);
// The whole file: a line per row whose count is greater than 0.
QByteArray labelBatch(const LabelSettings &s, const QList<LabelRow> &rows);
// The arguments the row's line gives the label tool, as the tool receives them: control
// characters of the converted fields as blanks, quotes and percent signs as they are.
QStringList labelArguments(const LabelSettings &s, const LabelRow &row);

// Why printing is refused, in the order the checks run; empty when it may go on.
enum class LabelRefusal { None, NoLabels, NoPrinter, NoFile };
LabelRefusal checkLabelPrint(int labelSum, const QString &printer, const QString &file);
QString refusalText(LabelRefusal r);

// Writes workFolder/dymo.bat beside its place and renames it there. False with the reason.
bool writeLabelBatch(const QString &workFolder, const QByteArray &bytes, QString *error = nullptr);

// The label tool: beside the program, else on the search path; empty when neither has it.
QString findLabelTool(const QString &programFolder);

// The label tool's arguments for the whole batch: each row's job (labelArguments) in row order,
// the next one after the word "/next", so one run prints them in order: one printer job, or one
// PDF file when the printer is a PDF path.
QStringList batchArguments(const LabelSettings &s, const QList<LabelRow> &rows);

// Starts a program detached, without a shell; false when it could not start.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &args, const QString &workFolder)>;
ProcessStarter &labelToolStarter();    // QProcess::startDetached unless a test replaced it

// Writes dymo.bat, then starts the label tool once for all rows (batchArguments) in the work
// folder, without waiting. Returns false with a message for the user, before anything is written,
// when a row asks for more than kMaxLabelCopies labels or the batch is too long for one command
// line; afterwards when the file cannot be written or the tool cannot be found or started.
bool printLabels(const LabelSettings &s, const QList<LabelRow> &rows, const QString &workFolder,
                 const QString &programFolder, QString *error);

} // namespace devices

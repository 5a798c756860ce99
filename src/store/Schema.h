#pragma once
// The table layouts, read from data/schema.txt (compiled in as a resource), and the DDL made
// from them. One description serves creation, in-place upgrade and the width checks.
#include <QList>
#include <QString>
#include <QStringList>

#include "store/Dialect.h"

namespace store {

enum class FieldType { Text, Integer, AutoIncrement, Float, Date, DateTime, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;          // text(N)
    bool required = false;
    bool lines = false;     // a text edited as several lines: keeps CR and LF like a memo
    bool keepsLineBreaks() const { return lines || type == FieldType::Memo; }
};

struct IndexDef {
    QString name;
    QStringList columns;    // "mozgas DESC", "cikkszam_nev COLLATE NOCASE" allowed
    bool unique = false;
};

struct TableDef {
    QString name;
    QStringList key;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    const FieldDef *field(const QString &name) const;
};

// Version of the layout. Raise it with every change of data/schema.txt; opening an older
// database adds what is missing.
constexpr int kSchemaVersion = 13;
// Why a database of a newer layout is refused: an older program never alters what it cannot know.
QString newerLayoutMessage(int version);
// Marks a file as ours (SQLite application_id), so a foreign database is never altered.
constexpr int kApplicationId = 0x4D495241; // "MIRA"

const QList<TableDef> &schema();
const TableDef *tableDef(const QString &name);
// The most characters a text field takes (its text(N) width); 0 for other fields and unknown names.
int maxLengthFor(const QString &table, const QString &field);
// True when the text holds a character the field refuses: NUL and the other control characters,
// except CR and LF in a field that keeps line breaks. The store's own guard says the same; callers
// that check first can name the field in their own words.
bool refusesCharacters(const FieldDef &f, const QString &text);
// Triggers refusing control characters in the table's text fields (line breaks allowed where the
// field keeps them). They replace the triggers of an older layout.
// The server refuses them with a named check on the column instead (see columnSql).
QStringList createGuardTriggerSql(const TableDef &t);
// The server's checks of the fields that keep line breaks, replaced in an existing table (an older
// layout refused the breaks there).
QStringList replaceLineBreakChecksSql(const TableDef &t);
QList<TableDef> parseSchema(const QString &text);

QString createTableSql(const TableDef &t, Engine e = Engine::Sqlite);
QString columnSql(const FieldDef &f, bool inKey, bool singleKey, Engine e = Engine::Sqlite);
QStringList createIndexSql(const TableDef &t, Engine e = Engine::Sqlite);
// An index that orders a list (by a folded code or a name, with a collation, or newest first):
// on the server it is built in the embedded engine's null order, which the lists ask for; the
// others keep the server's own, which plain ORDER BY, MAX and LIMIT 1 use.
bool listIndex(const IndexDef &ix);
// Two programs taking the next number of a type at once must not both get it.
QString documentNumberIndexSql();

} // namespace store

#pragma once
// Trigram indexes behind the searches for text inside item and partner fields. The search itself
// stays the exact condition it always was; the index only narrows the rows it is checked on.
// SQLite: an FTS5 table with the trigram tokenizer per searched table, its content read from the
// table and kept in step by triggers, so every writer (another program, the SQL window) keeps it
// right. Server: a pg_trgm GIN index per searched table on its searched fields folded into one text.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "store/Dialect.h"

namespace store {

// The searched table, the FTS5 table beside it (SQLite) and the fields searched for text inside;
// pickerFields: on the server, the fields a picker's filter searches, with an index of their own;
// pickerShown: the picker's other columns (the item picker's, ItemPicker.cpp), which with the first
// of pickerFields as its order make the picker's walk an index's alone.
struct SearchIndexDef {
    QString table;
    QString index;
    QStringList fields;
    QStringList pickerFields;
    QStringList pickerShown;
};
const QList<SearchIndexDef> &searchIndexes();

// The FTS5 tables and their triggers (SQLite) or the GIN indexes (server), all IF NOT EXISTS.
// The server's indexes need the pg_trgm extension: where it is missing and may not be created,
// nothing is made and the searches go on without an index.
void createSearchIndexes(const QSqlDatabase &d);

// Creates the indexes where missing and fills them anew from the tables: after rows were written
// past the triggers (a bulk import with them dropped) or to build them in an upgraded file.
void buildSearchIndex(const QSqlDatabase &d);

// Merges a file's index into one segment when writes have left it in many (a few tenths of a
// second on a big shop); nothing on the server.
void mergeSearchIndexes(const QSqlDatabase &d);

// Told how far the filling of a table's index got (a share of its rows, done of total) while
// buildSearchIndex or an upgrade fills it; an empty function tells nobody.
using SearchIndexProgress = std::function<void(const QString &table, qint64 done, qint64 total)>;
void setSearchIndexProgress(SearchIndexProgress progress);

// Whether a name is one of the index's own tables (the FTS5 table or its shadow tables), which
// are no table of the layout.
bool isSearchIndexTable(const QString &name);

// Whether searches are narrowed by the indexes at all (on by default): the tests hold every
// narrowed search against the plain one.
void setSearchIndexesUsed(bool used);

// A condition narrowing table's rows to those whose fields may contain text, its value appended
// to binds; empty where no index serves (a text too short for a trigram, or, on a file, one so many
// rows contain that reading in the list's order is faster). The exact condition must still be
// applied. On a file the rows are those the index found when asked: a list showing them is
// narrowed anew after a row is added. endOnly, the quick question: on a file, a text longer than
// the end looked up first is not looked up whole, and fewer rows are taken; on the server, a text
// in more rows than a list narrows to is walked whatever its share of the table.
QString searchIndexCandidates(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text,
                              QVariantList &binds, bool endOnly = false);

} // namespace store

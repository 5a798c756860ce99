#include "sqlwindow/SqlScript.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sqlwindow {

namespace {

// Position after the blanks and comments that start at i.
qsizetype skipBlanksAndComments(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        if (s.at(i).isSpace()) {
            ++i;
        } else if (s.at(i) == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            // A -- comment ends after its newline; with no newline it runs to the end of the text,
            // so i becomes n.
            const qsizetype eol = s.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            // Any other character, a quote included, stops the skip; the caller finds it at the
            // returned position.
            break;
        }
    }
    return i;
}

// Reads letters, digits and '_' from i; the result is "" when the character at i is none of these
// or i is at the end, e.g. wordAt("(SELECT", 0) is "".
QString wordAt(const QString &s, qsizetype i)
{
    qsizetype j = i;
    while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_')) ++j;
    return s.mid(i, j - i).toUpper();
}

// The statement text without comments, upper case, quoted parts kept: enough to look at keywords.
QString keywordsOf(const QString &statement)
{
    QString out;
    qsizetype i = skipBlanksAndComments(statement, 0);
    while (i < statement.size()) {
        out += statement.at(i).toUpper();
        ++i;
        if (i < statement.size() && (statement.at(i).isSpace() || statement.at(i) == u'-' || statement.at(i) == u'/')) {
            const qsizetype j = skipBlanksAndComments(statement, i);
            if (j != i) {
                out += u' ';
                i = j;
            }
        }
    }
    // trimmed drops the space that trailing blanks or a trailing comment leave at the end.
    return out.trimmed();
}

QString firstWord(const QString &s) { return wordAt(s, skipBlanksAndComments(s, 0)); }

// The statement's code in upper case: comments dropped, string literals emptied, the quotes of
// names dropped (a quoted name calls the same function). Enough to look for a word of the code.
QString codeOf(const QString &statement)
{
    QString out;
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        // Blanks and comments become one space; simplified() at the end merges spaces that stand
        // side by side, so words are separated by exactly one space.
        const qsizetype j = skipBlanksAndComments(statement, i);
        if (j != i) {
            out += u' ';
            i = j;
            continue;
        }
        const QChar c = statement.at(i);
        // Each string literal becomes '' whatever it holds, so words inside it such as INTO or
        // LOAD_EXTENSION( are never matched; an unclosed literal empties the rest of the text.
        if (c == u'\'') {
            const qsizetype end = statement.indexOf(u'\'', i + 1);
            out += QLatin1String("''");
            i = end < 0 ? n : end + 1;
        } else if (c == u'"' || c == u'`' || c == u'[' || c == u']') {
            ++i;
        } else {
            out += c.toUpper();
            ++i;
        }
    }
    return out.simplified();
}

// Inside CREATE TRIGGER ... BEGIN ... END the body's ';' belong to the statement.
bool insideTriggerBody(const QString &collected)
{
    static const QRegularExpression trigger(QStringLiteral("^CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"));
    static const QRegularExpression endsWithEnd(QStringLiteral("\\bEND\\s*;?$"));
    // Cheap test first: only text whose first word is CREATE goes on to keywordsOf and the regular
    // expressions.
    if (firstWord(collected) != QLatin1String("CREATE")) return false;
    const QString k = keywordsOf(collected);
    // The collected text ends with the ';' just read. While it is a CREATE TRIGGER whose keywords
    // don't end in END or END;, that ';' belongs to the body. "CREATE TRIGGER t AFTER INSERT ON a
    // BEGIN UPDATE b SET x=1;" gives true; the same text followed by " END;" gives false.
    return trigger.match(k).hasMatch() && !endsWithEnd.match(k).hasMatch();
}

} // namespace

QString firstKeyword(const QString &statement)
{
    return wordAt(statement, skipBlanksAndComments(statement, 0));
}

RunKind runKind(const QString &text)
{
    const QString word = wordAt(text, skipBlanksAndComments(text, 0));
    // TABLE is read as a word, so a "TABLE:" first line stops at the ':' and is a table run.
    if (word == QLatin1String("TABLE")) return RunKind::Table;
    if (word == QLatin1String("SELECT") || word == QLatin1String("VALUES")) return RunKind::Query;
    if (word == QLatin1String("WITH")) {
        // A WITH clause ahead of DELETE, INSERT or UPDATE is a script statement.
        static const QRegularExpression writes(QStringLiteral("\\)\\s*(DELETE|INSERT|UPDATE|REPLACE)\\b"));
        // The closing ')' of a CTE followed by a write keyword marks a write; "WITH c AS (SELECT
        // 1) SELECT * FROM c" stays a Query.
        return writes.match(keywordsOf(text)).hasMatch() ? RunKind::Script : RunKind::Query;
    }
    // Every other first word, and empty text whose word is "", is run as a script.
    return RunKind::Script;
}

QStringList splitStatements(const QString &text)
{
    QStringList out;
    QString current;
    auto flush = [&] {
        QString body = current.trimmed();
        if (body.endsWith(u';')) body.chop(1);
        if (skipBlanksAndComments(body, 0) < body.size()) out << current.trimmed();
        current.clear();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        QChar close;
        // A quote or '[' opens a part copied verbatim up to its closing character, so a ';' inside
        // it never splits; an unclosed one runs to the end.
        if (c == u'\'' || c == u'"' || c == u'`') close = c;
        else if (c == u'[') close = u']';
        if (!close.isNull()) {
            // A doubled quote inside reads as the end and a new start, which keeps the text whole.
            const qsizetype end = text.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += text.mid(i, stop - i);
            i = stop;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            const qsizetype eol = text.indexOf(u'\n', i);
            // The -- comment stops before its newline, which is then copied as an ordinary
            // character.
            const qsizetype stop = eol < 0 ? n : eol;
            current += text.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += text.mid(i, stop - i);
            i = stop;
        } else {
            current += c;
            ++i;
            // A ';' in plain text ends the statement unless insideTriggerBody says it belongs to a
            // trigger body.
            if (c == u';' && !insideTriggerBody(current)) flush();
        }
    }
    // The last statement, with or without its ';', goes through the same emptiness test.
    flush();
    return out;
}

bool changesSchema(const QString &statement)
{
    const QString word = firstKeyword(statement);
    if (word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP")) return true;
    if (word != QLatin1String("PRAGMA")) return false;
    static const QRegularExpression version(QStringLiteral("\\b(USER_VERSION|SCHEMA_VERSION)\\s*(=|\\()"));
    return version.match(keywordsOf(statement)).hasMatch();
}

TransactionStep transactionStep(const QString &statement)
{
    // codeOf leaves single spaces between words, which the fixed spaces in rollbackTo and "START
    // TRANSACTION" rely on.
    const QString code = codeOf(statement);
    const QString word = wordAt(code, 0);
    static const QRegularExpression rollbackTo(QStringLiteral("^ROLLBACK( TRANSACTION| WORK)? TO\\b"));
    if (word == QLatin1String("BEGIN")) return TransactionStep::Begin;
    if (word == QLatin1String("START") && code.startsWith(QLatin1String("START TRANSACTION"))) return TransactionStep::Begin;
    if (word == QLatin1String("COMMIT") || word == QLatin1String("END")) return TransactionStep::Commit;
    // ROLLBACK TO, ROLLBACK TRANSACTION TO and ROLLBACK WORK TO only undo to a savepoint, so they
    // count as Savepoint, not Rollback.
    if (word == QLatin1String("ROLLBACK") || word == QLatin1String("ABORT"))
        return rollbackTo.match(code).hasMatch() ? TransactionStep::Savepoint : TransactionStep::Rollback;
    if (word == QLatin1String("SAVEPOINT") || word == QLatin1String("RELEASE")) return TransactionStep::Savepoint;
    return TransactionStep::None;
}

QString refusal(const QString &statement)
{
    const QString code = codeOf(statement);
    const QString word = wordAt(code, 0);
    static const QRegularExpression vacuumInto(QStringLiteral("^VACUUM\\b.*\\bINTO\\b"));
    static const QRegularExpression loadExtension(QStringLiteral("\\bLOAD_EXTENSION\\s*\\("));
    static const QRegularExpression twoPhase(QStringLiteral("^(PREPARE TRANSACTION|(COMMIT|ROLLBACK) PREPARED)\\b"));
    static const QRegularExpression chain(QStringLiteral("^(COMMIT|END|ROLLBACK|ABORT)\\b.*\\bAND CHAIN\\b"));
    // Tested on codeOf, so a keyword inside a string literal or a comment is not refused, while a
    // quoted function name still is.
    if (word == QLatin1String("ATTACH") || word == QLatin1String("DETACH") || vacuumInto.match(code).hasMatch()
        || word == QLatin1String("LOAD") || loadExtension.match(code).hasMatch())
        return QStringLiteral("Az SQL ablak csak a program adatbázisán dolgozik: más adatbázis file csatolása (ATTACH, DETACH), "
                              "az adatbázis file-ba mentése (VACUUM INTO) és bővítmény betöltése (load_extension, LOAD) "
                              "nem megengedett. Más adatbázis tábláját a \"TABLE:<file>:<tábla>\" első sor mutatja meg, "
                              "csak olvasásra.");
    // chain needs COMMIT, END, ROLLBACK or ABORT first and the words AND CHAIN anywhere after it,
    // single-spaced.
    if (twoPhase.match(code).hasMatch() || chain.match(code).hasMatch())
        return QStringLiteral("Az SQL ablakban a tranzakciót a BEGIN kezdi és a COMMIT vagy a ROLLBACK zárja le; "
                              "a kétfázisú véglegesítés (PREPARE TRANSACTION) és az AND CHAIN nem megengedett.");
    return {};
}

TableSpec parseTableLine(const QString &text, const QString &baseFolder)
{
    const qsizetype start = skipBlanksAndComments(text, 0);
    // Only the first line after leading blanks and comments is read; section(':', 1) keeps
    // everything after the first ':', so later colons stay in the text.
    QString line = text.mid(start).section(u'\n', 0, 0).trimmed();
    line = line.section(u':', 1).trimmed(); // after "TABLE:"
    if (line.endsWith(u';')) line.chop(1);
    TableSpec spec;
    // The table name follows the file after a second ':' ("TABLE:../Data/mirabox.db:cikkszam").
    const qsizetype colon = line.lastIndexOf(u':');
    if (colon > 0 && !line.mid(colon + 1).contains(u'/')) {
        spec.table = line.mid(colon + 1).trimmed();
        line = line.left(colon).trimmed();
    }
    // Relative paths are joined to baseFolder, and both kinds go through cleanPath, so
    // "../Data/x.db" from "/app/bin" becomes "/app/Data/x.db".
    spec.file = QFileInfo(line).isAbsolute() ? QDir::cleanPath(line) : QDir::cleanPath(QDir(baseFolder).filePath(line));
    return spec;
}

} // namespace sqlwindow

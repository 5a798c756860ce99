/*
 * Builds SQL conditions that find user text in a field ignoring case, appending each bound value
 * to binds in the order its placeholder appears in the text. On SQLite, Contains uses CONTAINS_CI
 * and the other modes a GLOB pattern in which every cased letter becomes a two-letter class. Other
 * engines compare UPPER(field) with the uppercased, LIKE-escaped text. For Contains they also test
 * the longest run of ASCII non-letters, which no case folding changes.
 */
#include "store/TextMatch.h"

#include "store/Sql.h"

#include <QRegularExpression>

namespace store {

namespace {

// StartsWith and Equals: Contains compares with CONTAINS_CI.
QString globPattern(const QString &text, TextMatch how)
{
    // Example: "ab*" with StartsWith gives "[aA][bB][*]*". Wildcard characters sit in a class so
    // that they match only themselves.
    QString p;
    for (QChar c : text) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        if (lower != upper) p += u'[' + QString(lower) + QString(upper) + u']';
        else if (c == u'*' || c == u'?' || c == u'[') p += u'[' + QString(c) + u']';
        else p += c;
    }
    if (how != TextMatch::Equals) p += u'*';
    return p;
}

} // namespace

QString caselessRun(const QString &text)
{
    QString best, run;
    for (QChar c : text) {
        // Non-ASCII characters end a run as well, because their upper and lower forms need not
        // agree across engines. Example: "AB-12 x" gives "-12 ".
        if (c.unicode() < 0x80 && !c.isLetter()) {
            run += c;
            if (run.size() > best.size()) best = run;
        } else {
            run.clear();
        }
    }
    return best.trimmed().isEmpty() ? QString() : best;
}

QString caselessRunTest(const QString &field, const QString &text, QVariantList &binds)
{
    const QString run = caselessRun(text);
    if (run.isEmpty()) return {};
    binds << likeContainsPattern(run);
    return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(field);
}

QString serverContains(const QString &field, const QString &text, QVariantList &binds)
{
    // The run pattern is bound before the folded one, matching the order of their placeholders in
    // the returned condition.
    const QString run = caselessRunTest(field, text, binds);
    binds << likeContainsPattern(text.toUpper());
    const QString folded = QStringLiteral("UPPER(%1) LIKE ? ESCAPE '\\'").arg(field);
    return run.isEmpty() ? folded : u'(' + run + QStringLiteral(" AND ") + folded + u')';
}

QString matchIgnoringCase(const QSqlDatabase &d, const QString &field, const QString &text, TextMatch how, QVariantList &binds)
{
    Q_ASSERT_X(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$")).match(field).hasMatch(), "matchIgnoringCase",
               "field is not a checked identifier");
    if (d.driverName() == QLatin1String("QSQLITE")) {
        // The same rows as the GLOB pattern would give, found quicker (every file connection has it).
        if (how == TextMatch::Contains) {
            binds << text;
            return QStringLiteral("CONTAINS_CI(%1, ?)").arg(field);
        }
        binds << globPattern(text, how);
        return field + QStringLiteral(" GLOB ?");
    }
    if (how == TextMatch::Contains) return serverContains(field, text, binds);
    // Without a trailing % an Equals test matches only the whole text, apart from case.
    QString p = likeEscape(text.toUpper());
    if (how == TextMatch::StartsWith) p += u'%';
    binds << p;
    return QStringLiteral("UPPER(%1) LIKE ? ESCAPE '\\'").arg(field);
}

} // namespace store

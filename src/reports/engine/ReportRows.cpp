/*
 * Serves report rows by position, either from a prepared SQL query or from vectors held by the
 * caller, and every row shares one lower-case name index so field lookups ignore case.
 * SqlReportRows runs its query as soon as it is built and then reads forward. It keeps the last
 * row it read, and it runs the query again from the start when an earlier row is asked for.
 */
#include "reports/engine/ReportRows.h"

#include "store/Dialect.h"

#include "store/Dialect.h"
#include "store/Sql.h"

#include <QSqlError>
#include <QSqlRecord>

namespace reports {

// The field is looked up lower-cased in the shared index; an unknown name, or a row with no index,
// gives a null QVariant.
QVariant Row::value(const QString &field) const
{
    if (!m_names) return {};
    auto it = m_names->constFind(field.toLower());
    return it == m_names->constEnd() ? QVariant() : m_values.value(*it);
}

std::shared_ptr<const QHash<QString, int>> fieldIndex(const QStringList &fields)
{
    auto h = std::make_shared<QHash<QString, int>>();
    // If two fields share a name, the later position wins, because insert replaces the earlier
    // entry.
    for (int i = 0; i < fields.size(); ++i) h->insert(fields[i].toLower(), i);
    return h;
}

SqlReportRows::SqlReportRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
    : m_db(db), m_sql(sql), m_binds(binds)
{
    exec();
}

void SqlReportRows::exec()
{
    m_q = QSqlQuery(m_db);
    m_q.setForwardOnly(store::keepsForwardOnlyResults(m_db));
    if (!m_q.prepare(m_sql)) throw DbError(store::errorText(m_q));
    for (const QVariant &v : m_binds) m_q.addBindValue(v);
    if (!m_q.exec()) throw DbError(store::errorText(m_q));
    const QSqlRecord rec = m_q.record();
    // The name index is built only on the first run; later runs of the same statement reuse it, so
    // rows read before and after a re-run share one index.
    if (!m_names) {
        QStringList names;
        for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
        m_names = fieldIndex(names);
    }
    m_pos = 0;
    m_end = false;
    m_last = Row();
}

bool SqlReportRows::row(qint64 i, Row &out)
{
    if (i < 0) return false;
    // Asking again for the row last read costs nothing; going back further runs the query again,
    // e.g. at position 10 a request for row 3 reads rows 0 to 3 anew.
    if (i == m_pos - 1 && m_last.isValid()) {
        out = m_last;
        return true;
    }
    if (i < m_pos - 1) exec();
    if (m_end) return false;
    const int n = m_q.record().count();
    while (m_pos <= i) {
        if (!m_q.next()) {
            // A failed next() that leaves an error set is a database failure, not the end of the
            // rows.
            if (m_q.lastError().isValid()) throw DbError(store::errorText(m_q));
            m_end = true;
            return false;
        }
        ++m_pos;
        // Only the requested row's values are copied; rows passed on the way are not kept.
        if (m_pos - 1 == i) {
            QVector<QVariant> values(n);
            for (int c = 0; c < n; ++c) values[c] = m_q.value(c);
            m_last = Row(m_names, std::move(values));
        }
    }
    out = m_last;
    return true;
}

VectorReportRows::VectorReportRows(const QStringList &fields, QList<QVector<QVariant>> rows)
    : m_names(fieldIndex(fields)), m_rows(std::move(rows))
{
}

bool VectorReportRows::row(qint64 i, Row &out)
{
    if (i < 0 || i >= m_rows.size()) return false;
    out = Row(m_names, m_rows[int(i)]);
    return true;
}

QString orderTerm(const QSqlDatabase &db, const QString &field)
{
    return field.endsWith(QLatin1String("_nev"), Qt::CaseInsensitive) ? field + store::nameOrderCollation(db) : field;
}

} // namespace reports

#pragma once
// Where a report's rows come from. The engine asks for rows by position, nearly always the next
// one; going back (the preview paging back) may cost a re-read, never a copy of all rows.
#include "reports/engine/Report.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace reports {

class ReportRows {
public:
    virtual ~ReportRows() = default;
    // Row i (0-based) into out; false past the last row. Throws DbError.
    virtual bool row(qint64 i, Row &out) = 0;
};

// A query read forward only, so memory stays flat however many rows it returns.
class SqlReportRows : public ReportRows {
public:
    SqlReportRows(const QSqlDatabase &db, const QString &sql, const QVariantList &binds);
    bool row(qint64 i, Row &out) override;

private:
    void exec();
    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QSqlQuery m_q;
    std::shared_ptr<const QHash<QString, int>> m_names;
    qint64 m_pos = 0;       // rows read since exec
    bool m_end = false;
    Row m_last;
};

// Rows held by the caller (a window's computed rows, tests).
class VectorReportRows : public ReportRows {
public:
    VectorReportRows(const QStringList &fields, QList<QVector<QVariant>> rows);
    bool row(qint64 i, Row &out) override;

private:
    std::shared_ptr<const QHash<QString, int>> m_names;
    QList<QVector<QVariant>> m_rows;
};

// An ORDER BY term: a name (a field or column ending in _nev) in the Hungarian name order of the
// engine db runs on, anything else as stored.
QString orderTerm(const QSqlDatabase &db, const QString &field);

// Name index of a row's fields, lower-case.
std::shared_ptr<const QHash<QString, int>> fieldIndex(const QStringList &fields);

} // namespace reports

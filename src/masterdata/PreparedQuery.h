#pragma once
// One statement prepared once and run many times, for the runs over thousands of rows, which
// would otherwise spend most of their time preparing. Failures throw DbError with the engine's text.
#include "store/Sql.h"

#include <QSqlQuery>

namespace masterdata {

class PreparedQuery {
public:
    PreparedQuery(const QSqlDatabase &d, const QString &sql) : m_q(d)
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql)) throw DbError(store::errorText(m_q));
    }
    QSqlQuery &exec(const QVariantList &binds)
    {
        m_q.finish();
        for (int i = 0; i < binds.size(); ++i) m_q.bindValue(i, binds.at(i));
        if (!m_q.exec()) throw DbError(store::errorText(m_q));
        return m_q;
    }

private:
    QSqlQuery m_q;
};

} // namespace masterdata

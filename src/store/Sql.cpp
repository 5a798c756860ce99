#include "store/Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

namespace store {

namespace {
QString g_connection = QStringLiteral("mirabox");
}

QSqlDatabase db() { return QSqlDatabase::database(g_connection, false); }
void setDefaultConnectionName(const QString &name) { g_connection = name; }
QString defaultConnectionName() { return g_connection; }

QString explainEngineError(const QString &engineText)
{
    // The engine's own words stay after the sentence: support needs them, the user needs the first.
    static const struct { const char *engine; const char *hungarian; } kKnown[] = {
        {"file is not a database", "A fájl nem adatbázis, vagy sérült. Válaszd ki a helyes adatbázis mappát, vagy állítsd vissza egy archívumból."},
        {"database disk image is malformed", "Az adatbázis fájl megsérült. Állítsd vissza a legutóbbi archívumból, vagy futtasd az adatbázis karbantartást."},
        {"attempt to write a readonly database", "Az adatbázis csak olvasható. Ellenőrizd, hogy a mappa és a fájl írható-e."},
        {"database is locked", "Az adatbázist egy másik munkahely éppen írja. Próbáld újra néhány másodperc múlva."},
        {"database table is locked", "Az adatbázist egy másik munkahely éppen írja. Próbáld újra néhány másodperc múlva."},
        {"LIKE or GLOB pattern too complex", "A keresett szöveg túl hosszú vagy túl összetett. Rövidítsd le."},
        {"unable to open database file", "Az adatbázis fájl nem nyitható meg. Ellenőrizd, hogy a mappa létezik-e és olvasható-e."},
        {"database or disk is full", "Betelt a lemez. Szabadíts fel helyet, és próbáld újra."},
        {"disk I/O error", "Lemez olvasási vagy írási hiba. Ellenőrizd a lemezt vagy a hálózati kapcsolatot."},
        {"UNIQUE constraint failed", "Már van ilyen kulcsú sor."},
        {"NOT NULL constraint failed", "Egy kötelező mező nincs kitöltve."},
    };
    static const QString check = QStringLiteral("CHECK constraint failed: ");
    if (engineText.startsWith(check))
        return QStringLiteral("Hibás adat: ") + engineText.mid(check.size()) + QStringLiteral("\r\n(") + engineText + u')';
    for (const auto &k : kKnown)
        if (engineText.contains(QLatin1String(k.engine), Qt::CaseInsensitive))
            return QString::fromUtf8(k.hungarian) + QStringLiteral("\r\n(") + engineText + u')';
    return engineText;
}

QString errorText(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return explainEngineError(t);
}

QSqlQuery run(const QSqlDatabase &d, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(errorText(q));
    for (const QVariant &v : binds) q.addBindValue(v);
    if (!q.exec()) throw DbError(errorText(q));
    return q;
}

bool isField(const QSqlDatabase &d, const QString &table, const QString &field)
{
    const QSqlRecord rec = d.record(table);
    return !field.isEmpty() && rec.indexOf(field) >= 0 && rec.fieldName(rec.indexOf(field)) .compare(field, Qt::CaseInsensitive) == 0;
}

QString likeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

namespace {
// Open guards per connection; only the outermost one talks to the engine.
QHash<QString, int> &openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}
} // namespace

bool Transaction::isOpen(const QSqlDatabase &d) { return openDepth().value(d.connectionName()) > 0; }

Transaction::Transaction(const QSqlDatabase &d) : m_db(d)
{
    int &depth = openDepth()[m_db.connectionName()];
    if (depth == 0) {
        // BEGIN IMMEDIATE is SQLite's; other engines take the lock on the first write.
        const bool sqlite = m_db.driverName() == QLatin1String("QSQLITE");
        run(m_db, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        m_owner = m_open = true;
    }
    ++depth;
}

Transaction::~Transaction()
{
    const QString name = m_db.connectionName();
    int &depth = openDepth()[name];
    Q_ASSERT(depth > 0);
    if (--depth == 0) openDepth().remove(name);
    if (m_open) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::rollback()
{
    if (m_open) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
        m_open = false;
    }
}

void Transaction::commit()
{
    if (!m_owner) return;
    Q_ASSERT_X(m_open, "Transaction::commit", "committed twice");
    run(m_db, QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace store

using store::run;

void ExecSql(const QSqlDatabase &d, const QString &sql, const QVariantList &binds) { run(d, sql, binds); }

static QVariant firstValue(const QSqlDatabase &d, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(d, sql, binds);
    if (!q.next()) return {};
    return q.value(0);
}

int SqlInt(const QSqlDatabase &d, const QString &sql, int def, const QVariantList &binds)
{
    const QVariant v = firstValue(d, sql, binds);
    return v.isNull() ? def : v.toInt();
}

QString SqlText(const QSqlDatabase &d, const QString &sql, const QString &def, const QVariantList &binds)
{
    const QVariant v = firstValue(d, sql, binds);
    return v.isNull() ? def : v.toString();
}

double SqlFloat(const QSqlDatabase &d, const QString &sql, double def, const QVariantList &binds)
{
    const QVariant v = firstValue(d, sql, binds);
    return v.isNull() ? def : v.toDouble();
}

void ExecSql(const QString &sql, const QVariantList &binds) { ExecSql(store::db(), sql, binds); }
int SqlInt(const QString &sql, int def, const QVariantList &binds) { return SqlInt(store::db(), sql, def, binds); }
QString SqlText(const QString &sql, const QString &def, const QVariantList &binds) { return SqlText(store::db(), sql, def, binds); }
double SqlFloat(const QString &sql, double def, const QVariantList &binds) { return SqlFloat(store::db(), sql, def, binds); }

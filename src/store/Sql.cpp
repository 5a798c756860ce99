#include "store/Sql.h"

#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace store {

namespace {
QString g_connection = QStringLiteral("mirabox");
}

QSqlDatabase db() { return QSqlDatabase::database(g_connection, false); }
void setDefaultConnectionName(const QString &name) { g_connection = name; }
QString defaultConnectionName() { return g_connection; }

// The server's words for the failures the embedded engine also has, in the embedded engine's form,
// so both give the user the same sentence. Other server texts keep their first line.
static QString normalizeServerText(QString t)
{
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    static const QRegularExpression check(QStringLiteral("violates check constraint \"([^\"]+)\""));
    t = t.trimmed();
    t.remove(severity);
    t = t.section(u'\n', 0, 0).trimmed();
    const auto m = check.match(t);
    if (m.hasMatch()) {
        // The control character guard is a check here and a trigger in the file: same words.
        if (m.captured(1).endsWith(QStringLiteral("vezérlő karakter nem megengedett"))) return m.captured(1);
        return QStringLiteral("CHECK constraint failed: ") + m.captured(1);
    }
    return t;
}

QString explainEngineError(const QString &rawText)
{
    const bool server = rawText.contains(QLatin1String("ERROR:")) || rawText.contains(QLatin1String("FATAL:"))
        || rawText.contains(QLatin1String("violates check constraint"));
    const QString engineText = server ? normalizeServerText(rawText) : rawText;
    // The engine's own words stay after the sentence: support needs them, the user needs the first.
    static const struct { const char *engine; const char *hungarian; } kKnown[] = {
        {"file is not a database", "A fájl nem adatbázis, vagy sérült. Válassza ki a helyes adatbázis mappát, vagy állítsa vissza egy archívumból."},
        {"database disk image is malformed", "Az adatbázis fájl megsérült. Állítsa vissza a legutóbbi archívumból, vagy futtassa az adatbázis karbantartást."},
        {"attempt to write a readonly database", "Az adatbázis csak olvasható. Ellenőrizze, hogy a mappa és a fájl írható-e."},
        {"database is locked", "Az adatbázist egy másik munkahely éppen írja. Próbálja újra néhány másodperc múlva."},
        {"database table is locked", "Az adatbázist egy másik munkahely éppen írja. Próbálja újra néhány másodperc múlva."},
        {"LIKE or GLOB pattern too complex", "A keresett szöveg túl hosszú vagy túl összetett. Rövidítse le."},
        {"unable to open database file", "Az adatbázis fájl nem nyitható meg. Ellenőrizze, hogy a mappa létezik-e és olvasható-e."},
        {"database or disk is full", "Betelt a lemez. Szabadítson fel helyet, és próbálja újra."},
        {"disk I/O error", "Lemez olvasási vagy írási hiba. Ellenőrizze a lemezt vagy a hálózati kapcsolatot."},
        {"UNIQUE constraint failed", "Már van ilyen kulcsú sor."},
        {"NOT NULL constraint failed", "Egy kötelező mező nincs kitöltve."},
        // The server's words for the same failures.
        {"duplicate key value violates unique constraint", "Már van ilyen kulcsú sor."},
        {"violates not-null constraint", "Egy kötelező mező nincs kitöltve."},
        {"canceling statement due to lock timeout", "Az adatbázist egy másik munkahely éppen írja. Próbálja újra néhány másodperc múlva."},
        {"deadlock detected", "Az adatbázist egy másik munkahely éppen írja. Próbálja újra néhány másodperc múlva."},
        {"could not serialize access", "Az adatbázist egy másik munkahely éppen írja. Próbálja újra néhány másodperc múlva."},
        {"read-only transaction", "Az adatbázis csak olvasható. Ellenőrizze, hogy a mappa és a fájl írható-e."},
        {"No space left on device", "Betelt a lemez. Szabadítson fel helyet, és próbálja újra."},
        {"password authentication failed", "Hibás vagy hiányzó jelszó az adatbázis szerverhez."},
        {"no password supplied", "Hibás vagy hiányzó jelszó az adatbázis szerverhez."},
        {"could not connect", "Az adatbázis szerver nem érhető el. Ellenőrizze a hálózati kapcsolatot és a szerver címét."},
        {"could not translate host name", "Az adatbázis szerver nem érhető el. Ellenőrizze a hálózati kapcsolatot és a szerver címét."},
        {"Connection refused", "Az adatbázis szerver nem érhető el. Ellenőrizze a hálózati kapcsolatot és a szerver címét."},
        {"server closed the connection", "Az adatbázis szerver nem érhető el. Ellenőrizze a hálózati kapcsolatot és a szerver címét."},
        {"no connection to the server", "Az adatbázis szerver nem érhető el. Ellenőrizze a hálózati kapcsolatot és a szerver címét."},
        // Mistakes of a statement written by hand (the SQL window), in the words of either engine.
        {"no such table", "Nincs ilyen tábla az adatbázisban. Ellenőrizze a tábla nevét."},
        {"no such column", "Nincs ilyen mező. Ellenőrizze a mező nevét."},
        {"syntax error", "Hibás SQL utasítás: szintaktikai hiba."},
        {"incomplete input", "Hibás SQL utasítás: szintaktikai hiba."},
        {"Unable to execute multiple statements", "Egyszerre csak egy lekérdezés futtatható."},
        {"cannot insert multiple commands", "Egyszerre csak egy lekérdezés futtatható."},
    };
    static const QRegularExpression missing(QStringLiteral("^(database|role) \"[^\"]*\" does not exist"));
    if (server && missing.match(engineText).hasMatch())
        return QStringLiteral("Az adatbázis vagy a felhasználó nem létezik a szerveren. Kérje meg a rendszergazdát, hogy hozza létre.\r\n(")
            + engineText + u')';
    static const QRegularExpression noTable(QStringLiteral("^relation \"[^\"]*\" does not exist"));
    static const QRegularExpression noColumn(QStringLiteral("^column .+ does not exist"));
    if (server && noTable.match(engineText).hasMatch())
        return QStringLiteral("Nincs ilyen tábla az adatbázisban. Ellenőrizze a tábla nevét.\r\n(") + engineText + u')';
    if (server && noColumn.match(engineText).hasMatch())
        return QStringLiteral("Nincs ilyen mező. Ellenőrizze a mező nevét.\r\n(") + engineText + u')';
    static const QString check = QStringLiteral("CHECK constraint failed: ");
    if (engineText.startsWith(check))
        return QStringLiteral("Hibás adat: ") + engineText.mid(check.size()) + QStringLiteral("\r\n(") + engineText + u')';
    for (const auto &k : kKnown)
        if (engineText.contains(QLatin1String(k.engine), Qt::CaseInsensitive))
            return QString::fromUtf8(k.hungarian) + QStringLiteral("\r\n(") + engineText + u')';
    return engineText;
}

// When the server connection breaks, the failing statement's DbError says so and the connection is
// opened again under its name (every copy of it then works): at once outside a transaction, and
// when the outermost guard ends inside one. Nothing after the break runs as a half of the lost
// transaction, and nothing is repeated on the user's behalf.
namespace {

// Open guards per connection; only the outermost one talks to the engine.
QHash<QString, int> &openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

// Connections that broke inside a transaction: reopened when their outermost guard ends.
QSet<QString> &reopenWhenDone()
{
    static QSet<QString> names;
    return names;
}

const QString kLost = QStringLiteral("A kapcsolat megszakadt az adatbázis-szerverrel.");
const QString kUnreachable = QStringLiteral(" A szerver most nem érhető el; ismételje meg a műveletet, amikor újra elérhető.\r\n");

// The user's sentence for a statement that failed because the connection broke. Outside a
// transaction the connection is reopened at once; inside one, when the transaction has ended.
QString lostConnectionText(const QSqlDriver *driver, const QString &engineText)
{
    const QString name = serverConnectionOf(driver);
    QString text = kLost;
    if (name.isEmpty()) {
        text += QStringLiteral(" Ismételje meg a műveletet.");
    } else if (openDepth().value(name) > 0) {
        reopenWhenDone().insert(name);
        text += QStringLiteral(" A félbemaradt művelet egyetlen változása sem került mentésre. "
                               "A program újra kapcsolódik; ismételje meg a műveletet.");
    } else {
        QString reason;
        if (reopenServerConnection(name, &reason))
            text += QStringLiteral(" A program újra kapcsolódott; ismételje meg a műveletet.");
        else
            text += kUnreachable + reason;
    }
    const QString engine = normalizeServerText(engineText);
    if (!engine.isEmpty()) text += QStringLiteral("\r\n(") + engine + u')';
    return text;
}

} // namespace

// The server ended the session (an administrator, a shutdown), or the client found it gone. The
// driver may still call such a connection good until it sends the next statement.
static bool endsSession(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    static const char *const kGone[] = {"server closed the connection", "no connection to the server",
                                        "could not receive data from server", "could not send data to server",
                                        "connection to server was lost", "terminating connection"};
    const QString t = e.databaseText() + u' ' + e.driverText();
    for (const char *g : kGone)
        if (t.contains(QLatin1String(g), Qt::CaseInsensitive)) return true;
    return false;
}

QString failureText(const QString &lead, const DbError &e)
{
    if (e.message().startsWith(kLost)) return e.message();
    return lead.endsWith(QLatin1String("\r\n")) ? lead + e.message() : lead + QStringLiteral("\r\n") + e.message();
}

QString errorText(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    const QSqlDriver *driver = q.driver();
    if (driver && driver->dbmsType() == QSqlDriver::PostgreSQL && (connectionLost(driver) || endsSession(e))) {
        // Our end is closed too, so that every holder of the connection sees it gone
        // (connectionLost) and nothing more is sent on it before it is opened again.
        if (driver->isOpen()) const_cast<QSqlDriver *>(driver)->close();
        return lostConnectionText(driver, t);
    }
    return explainEngineError(t);
}

QSqlQuery run(const QSqlDatabase &d, const QString &sql, const QVariantList &binds)
{
    // A connection left closed by a reopening that failed: tried again before the statement, since
    // the user was told to repeat the action once the server is back.
    if (!d.isOpen() && d.isValid() && openDepth().value(d.connectionName()) == 0 && !serverConnectionOf(d.driver()).isEmpty()) {
        QString reason;
        if (!reopenServerConnection(d.connectionName(), &reason))
            throw DbError(kLost + kUnreachable + reason);
    }
    QSqlQuery q(d);
    // Callers read a result while they write.
    const bool server = isPostgres(d);
    q.setForwardOnly(keepsForwardOnlyResults(d));
    // The server prepares only plain statements (no SET, DDL or database commands): without
    // values there is nothing to bind, so the text goes as it is.
    if (server && binds.isEmpty()) {
        if (!q.exec(sql)) throw DbError(errorText(q));
        return q;
    }
    if (server)
        for (const QVariant &v : binds)
            // The server keeps no NUL in text, and its driver would cut the statement there.
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                throw DbError(QStringLiteral("Szöveg: vezérlő karakter nem megengedett (NUL)"));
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

QString likeContainsPattern(const QString &text) { return u'%' + likeEscape(text) + u'%'; }

QString opaqueToPlanner(const QString &condition) { return QStringLiteral("CASE WHEN (%1) THEN TRUE END").arg(condition); }

bool Transaction::isOpen(const QSqlDatabase &d) { return openDepth().value(d.connectionName()) > 0; }

Transaction::Transaction(const QSqlDatabase &d) : m_db(d)
{
    int &depth = openDepth()[m_db.connectionName()];
    if (depth == 0) {
        if (isPostgres(m_db)) {
            // The server's counterpart of BEGIN IMMEDIATE: one writer at a time per database, so
            // numbering, the cash box chain and every read-then-write inside see what no other
            // writer changes before commit. Readers are not held up.
            run(m_db, QStringLiteral("BEGIN"));
            try {
                run(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kApplicationId));
            } catch (...) {
                QSqlQuery q(m_db);
                q.exec(QStringLiteral("ROLLBACK"));
                throw;
            }
        } else {
            run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        }
        m_owner = m_open = true;
    }
    ++depth;
}

Transaction::~Transaction()
{
    const QString name = m_db.connectionName();
    int &depth = openDepth()[name];
    Q_ASSERT(depth > 0);
    const bool outermost = --depth == 0;
    if (outermost) openDepth().remove(name);
    if (m_open && m_db.isOpen()) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    if (outermost && reopenWhenDone().remove(name)) {
        // A failure leaves it closed; the next statement tries again.
        QString reason;
        reopenServerConnection(name, &reason);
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
    try {
        run(m_db, QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        // The server may have committed before the answer was lost: the user must look, not repeat.
        if (connectionLost(m_db))
            throw DbError(kLost + QStringLiteral(" A mentés lezárása közben szakadt meg, ezért nem biztos, hogy a művelet "
                                                 "mentésre került: ellenőrizze az eredményét, mielőtt megismétli."));
        throw;
    }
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

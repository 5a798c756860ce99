#include "store/Dialect.h"

#include "store/Collation.h"
#include "store/Sql.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace store {

PGconn *serverHandle(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL) return nullptr;
    const QVariant h = driver->handle();
    // PGconn is libpq's name for struct pg_conn; the driver registers it under either.
    if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

bool connectionLost(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL) return false;
    // A connection whose reopening failed stays closed until the next try.
    if (!driver->isOpen()) return true;
    PGconn *c = serverHandle(driver);
    return !c || PQstatus(c) == CONNECTION_BAD;
}

bool connectionLost(const QSqlDatabase &d) { return d.isValid() && connectionLost(d.driver()); }

sqlite3 *sqliteHandle(const QSqlDatabase &d)
{
    const QVariant h = d.driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
}

// The engine calls back every kStepGrain steps of a statement (counted on from the statement's
// earlier runs, so the first call may come early).
constexpr int kStepGrain = 500;

StepBudget::StepBudget(const QSqlDatabase &d, int minSteps, int maxSteps, std::chrono::microseconds time)
    : m_handle(isPostgres(d) ? nullptr : sqliteHandle(d)), m_minSteps(minSteps), m_maxSteps(maxSteps),
      m_nanoseconds(std::chrono::nanoseconds(time).count())
{
    if (!m_handle) return;
    m_clock.start();
    sqlite3_progress_handler(
        m_handle, kStepGrain,
        [](void *p) {
            auto *b = static_cast<StepBudget *>(p);
            b->m_steps += kStepGrain;
            if (b->m_steps < b->m_maxSteps && (b->m_steps < b->m_minSteps || b->m_clock.nsecsElapsed() < b->m_nanoseconds)) return 0;
            b->m_ranOut = true;
            return 1;
        },
        this);
}

StepBudget::~StepBudget()
{
    if (m_handle) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

bool engineInTransaction(const QSqlDatabase &d)
{
    if (!d.isValid() || !d.isOpen()) return false;
    if (isPostgres(d)) {
        PGconn *c = serverHandle(d.driver());
        const PGTransactionStatusType t = c ? PQtransactionStatus(c) : PQTRANS_UNKNOWN;
        return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
    }
    sqlite3 *handle = sqliteHandle(d);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

namespace {

// The text a contains-search looks for, each letter with its two cases.
struct Needle {
    std::vector<char16_t> lower, upper;
};

// Decodes UTF-8 as the engine's own conversion to UTF-16 does (a sequence it cannot read becomes
// U+FFFD), into out; returns the code units written.
size_t utf8ToUtf16(const unsigned char *s, size_t n, char16_t *out)
{
    size_t o = 0;
    for (size_t i = 0; i < n;) {
        char32_t c = s[i++];
        if (c >= 0xC0) {
            c &= c < 0xE0 ? 0x1F : c < 0xF0 ? 0x0F : c < 0xF8 ? 0x07 : c < 0xFC ? 0x03 : c < 0xFE ? 0x01 : 0x00;
            while (i < n && (s[i] & 0xC0) == 0x80) c = (c << 6) + (s[i++] & 0x3F);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
        }
        if (c > 0xFFFF && c <= 0x10FFFF) {
            out[o++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
            out[o++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[o++] = char16_t(c > 0xFFFF ? 0xFFFD : c);
        }
    }
    return o;
}

// CONTAINS_CI(field, text): whether field holds text, every letter in either case (as the GLOB
// pattern of the same search, [aA] per letter, would say), a NULL field never. A plain loop over
// the text as UTF-16, decoded here from the stored UTF-8 into a buffer on the stack: about three
// times as quick as that GLOB over every row a filter reads, and no copy of each field made by the
// engine.
void containsIgnoringCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Folded once per statement run: the engine keeps it with the text while the text stays.
    auto *needle = static_cast<Needle *>(sqlite3_get_auxdata(ctx, 1));
    Needle local;
    if (!needle) {
        const auto *t = static_cast<const char16_t *>(sqlite3_value_text16(argv[1]));
        const int n = sqlite3_value_bytes16(argv[1]) / 2;
        for (int i = 0; i < n; ++i) {
            const QChar c(t[i]), lower = c.toLower(), upper = c.toUpper();
            local.lower.push_back(lower != upper ? lower.unicode() : c.unicode());
            local.upper.push_back(lower != upper ? upper.unicode() : c.unicode());
        }
        // The engine may drop its copy at once; this call goes on with its own.
        sqlite3_set_auxdata(ctx, 1, new Needle(local), [](void *p) { delete static_cast<Needle *>(p); });
        needle = &local;
    }
    const auto *bytes = sqlite3_value_text(argv[0]);
    const size_t bn = size_t(sqlite3_value_bytes(argv[0])), m = needle->lower.size();
    // A UTF-8 byte never makes more than one UTF-16 unit.
    char16_t stack[512];
    std::vector<char16_t> heap;
    char16_t *h = stack;
    if (bn > sizeof stack / sizeof *stack) {
        heap.resize(bn);
        h = heap.data();
    }
    const size_t hn = utf8ToUtf16(bytes, bn, h);
    for (size_t i = 0; i + m <= hn; ++i) {
        size_t j = 0;
        while (j < m && (h[i + j] == needle->lower[j] || h[i + j] == needle->upper[j])) ++j;
        if (j == m) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// Whether haystack holds needle, ASCII letters in either case and every other byte as it stands.
// On UTF-8 this is LIKE's own rule: a match can only begin where a character does.
bool containsAsciiFolded(const unsigned char *h, int hn, const unsigned char *n, int nn)
{
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
    for (int i = 0; i + nn <= hn; ++i) {
        int j = 0;
        while (j < nn && fold(h[i + j]) == fold(n[j])) ++j;
        if (j == nn) return true;
    }
    return false;
}

// CONTAINS_LIKE(upper, lower, field, ...): whether any field holds upper or lower as
// `UPPER(field) LIKE '%upper%' OR LOWER(field) LIKE '%lower%'` would say (the engine folds ASCII
// only, so accented letters must be stored in the case typed), NULL fields never. One call per row
// instead of six functions and six copies of the fields: the partner filter's walk three times
// as far in the same time.
void containsAsLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto text = [&](int i) { return sqlite3_value_text(argv[i]); };
    const auto bytes = [&](int i) { return sqlite3_value_bytes(argv[i]); };
    if (!text(0) || !text(1)) {
        sqlite3_result_null(ctx);
        return;
    }
    for (int f = 2; f < argc; ++f) {
        if (sqlite3_value_type(argv[f]) == SQLITE_NULL) continue;
        const unsigned char *h = text(f);
        const int hn = bytes(f);
        if (containsAsciiFolded(h, hn, text(0), bytes(0)) || containsAsciiFolded(h, hn, text(1), bytes(1))) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

} // namespace

void tuneFileConnection(const QSqlDatabase &d)
{
    sqlite3 *handle = sqliteHandle(d);
    if (!handle) return;
    // A statement comparing a field with a bound pattern (the filters' GLOB) is otherwise prepared
    // anew on every run, for a plan the pattern could change (an index range for a fixed prefix);
    // the filters' patterns never have one.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    // The engine's own 2 MB hold a tenth of a big shop's items: the lists would read the rest of
    // their pages from the system for every keystroke. Taken only as pages are read.
    sqlite3_exec(handle, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    if (sqlite3_create_function_v2(handle, "CONTAINS_CI", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   containsIgnoringCase, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(handle, "CONTAINS_LIKE", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                      containsAsLike, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

Engine engineOf(const QSqlDatabase &d)
{
    return d.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

QString caseFoldCollation(Engine e)
{
    return e == Engine::Postgres ? QStringLiteral(" COLLATE \"hu-x-icu\"") : QStringLiteral(" COLLATE NOCASE");
}

QString caseFoldCollation(const QSqlDatabase &d) { return caseFoldCollation(engineOf(d)); }

QString nameOrderCollation(const QSqlDatabase &d)
{
    return isPostgres(d) ? caseFoldCollation(Engine::Postgres) : QStringLiteral(" COLLATE ") + nameCollation();
}

QString rowIdColumn(const QSqlDatabase &d)
{
    return isPostgres(d) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

} // namespace store

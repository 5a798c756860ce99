/*
 * Writes the beallit fields the settings dialog edits into the database and reads them back into
 * the live record, and passes the session values to a saver the program registers.
 * editedSettingsFields pairs each column name with its TBeall member; changeSettings walks that
 * list once, building the SET list, the column and placeholder lists and the bound values in the
 * same order. It then updates the lowest-az row, or inserts a row when the table is empty, inside
 * one Transaction, and reloads only after the commit. The saver is a function-local static:
 * changeSessionValues changes Beall() first and then hands it to the saver.
 */
#include "store/SettingsChange.h"

#include "store/Sql.h"

namespace store {

const QList<SettingsField> &editedSettingsFields()
{
    static const QList<SettingsField> fields{
        {"szallevvanar", &TBeall::szallevvanar},
        {"arnemkell", &TBeall::arnemkell},
        {"kellkassza", &TBeall::kellkassza},
        {"datmodosit", &TBeall::datmodosit},
        {"alapvaros", &TBeall::alapvaros},
        {"usemapi", &TBeall::usemapi},
        {"szinez", &TBeall::szinez},
        {"teljeskep", &TBeall::teljeskep},
        {"gyorsugyfel", &TBeall::gyorsugyfel},
        {"alapszallhat", &TBeall::alapszallhat},
        {"szallpld", &TBeall::szallpld},
        {"szallmegj", &TBeall::szallmegj},
        {"aregyezo", &TBeall::aregyezo},
        {"utolsoar", &TBeall::utolsoar},
        {"lehetnegativ", &TBeall::lehetnegativ},
        {"formatdb", &TBeall::formatdb},
        {"formatft", &TBeall::formatft},
        {"m1", &TBeall::m1},
        {"m2", &TBeall::m2},
        {"m3", &TBeall::m3},
        {"m4", &TBeall::m4},
        {"m5", &TBeall::m5},
        {"autocikkszam", &TBeall::autocikkszam},
        {"autocikkszammaszk", &TBeall::autocikkszammaszk},
        {"vanbelep", &TBeall::vanbelep},
        {"vanpenztargep", &TBeall::vanpenztargep},
        {"sendername", &TBeall::sendername},
        {"senderemil", &TBeall::senderemil},
    };
    return fields;
}

void changeSettings(const QSqlDatabase &d, const TBeall &values, TBeall &live)
{
    QStringList sets, names, marks;
    QVariantList binds;
    for (const SettingsField &f : editedSettingsFields()) {
        const QString name = QLatin1String(f.name);
        sets << name + QStringLiteral("=?");
        names << name;
        marks << QStringLiteral("?");
        // Flags become 'I' or 'N' and ints go in bare; the variant has only three kinds, so the
        // last branch is always a QString member.
        if (auto flag = std::get_if<bool TBeall::*>(&f.member))
            binds << (values.**flag ? QStringLiteral("I") : QStringLiteral("N"));
        else if (auto num = std::get_if<int TBeall::*>(&f.member))
            binds << values.**num;
        else
            binds << values.*std::get<QString TBeall::*>(f.member);
    }
    {
        Transaction tx(d);
        // -1 is the default when the table has no row, since az values are read as non-negative
        // here.
        const int row = SqlInt(d, QStringLiteral("SELECT az FROM beallit ORDER BY az LIMIT 1"), -1);
        if (row < 0) {
            run(d, QStringLiteral("INSERT INTO beallit (") + names.join(u',') + QStringLiteral(") VALUES (")
                       + marks.join(u',') + u')',
                binds);
        } else {
            // The row key goes last because its placeholder in WHERE az=? follows every
            // placeholder of the SET list.
            binds << row;
            run(d, QStringLiteral("UPDATE beallit SET ") + sets.join(u',') + QStringLiteral(" WHERE az=?"), binds);
        }
        // If run throws, this line is never reached, the guard's destructor rolls back and the
        // reload below is skipped, so live keeps its old values.
        tx.commit();
    }
    reloadSettings(d, live);
}

void reloadSettings(const QSqlDatabase &d, TBeall &live) { LoadSettings(d, live); }

static SessionSaver &sessionSaver()
{
    static SessionSaver saver;
    return saver;
}

void setSessionSaver(SessionSaver saver) { sessionSaver() = std::move(saver); }

void changeSessionValues(const std::function<void(TBeall &)> &change)
{
    change(Beall());
    saveSessionValues();
}

void saveSessionValues()
{
    // An empty std::function converts to false, so without a registered saver nothing is written.
    if (const SessionSaver &save = sessionSaver()) save(Beall());
}

} // namespace store

#pragma once
// Stock snapshots (cikkment): a dated copy of every live item's stock and prices, services and
// zero stock included. One snapshot per day: saving again replaces the day's rows, and a save or
// a delete is one transaction, so a day holds the old snapshot or the new one whole, never a mix.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace masterdata {

QString SnapshotDay(const QDate &day);                          // yyyy.mm.dd, the snapshot's key
bool SnapshotExists(const QSqlDatabase &d, const QString &datum);
QStringList SnapshotDates(const QSqlDatabase &d);               // ascending
// Writes the snapshot of datum in place of any earlier one of that day. Returns the rows written;
// throws DbError (nothing changed).
int SaveSnapshot(const QSqlDatabase &d, const QString &datum);
// Deletes the day's snapshot; returns the rows deleted; throws DbError (nothing changed).
int DeleteSnapshot(const QSqlDatabase &d, const QString &datum);

// "Pillanatnyi készletek mentése": asks, asks again before replacing today's snapshot, saves and
// tells the day. A failure is shown once. True when saved.
bool SaveSnapshotFlow(const QSqlDatabase &d, const QDate &today = QDate::currentDate());

} // namespace masterdata

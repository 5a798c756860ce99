#pragma once
// Files written where the user says (PDFs, exports, chart images, archives, saved scripts): the
// one check that such a target is no file of a database this program has open, and the words of
// a failed write. Every writer of a user-chosen file asks refusedTarget before it opens anything.
#include <QString>
#include <QStringList>

namespace store {

// Remembers the file a connection has open. An entry lapses when its connection is gone.
void noteDatabaseFile(const QString &connection, const QString &file);

// Why path may not be written, empty when it may: it is, or leads to (a link, a relative name, a
// second hard link), the file of an open database or its -wal, -shm or -journal companion.
// alsoDatabases: database files the caller works on without holding them open.
QString refusedTarget(const QString &path, const QStringList &alsoDatabases = {});

// A failed write of path in one Hungarian sentence (a missing folder, a folder of that name, no
// right to write, or plainly not writable), then the system's words in brackets on the next line.
QString writeFailure(const QString &path, const QString &systemText);

} // namespace store

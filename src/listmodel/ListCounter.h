#pragma once
// Counts for the lists, on a connection of their own in a thread of their own. Counting a long
// index range costs a step per row (tens of milliseconds on a big shop, more in the name order):
// on the window's connection it would hold up the next keystroke and push the rows just read out
// of that connection's page cache. One counter per open database; the lists post the counts they
// still owe and take the answers when they arrive.
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QThread>
#include <QVariantList>
#include <functional>

class ListCounter : public QObject {
    Q_OBJECT
public:
    // Runs on the counter's thread with its connection; reads only, throws DbError. It must not
    // touch the poster's objects: everything it needs is captured by value.
    using Work = std::function<QVariantList(const QSqlDatabase &)>;

    // The counter of the database behind the connection, made when first asked for; nullptr when
    // no second connection can see what this one sees (an in-memory database).
    static ListCounter *of(const QSqlDatabase &db);
    // Lets go of the counter of a connection (its thread and its own connection) before the
    // connection closes or opens another database.
    static void drop(const QString &connection);

    // Queues work and returns its ticket; the answer arrives as counted() on the thread of the
    // receiver. A queued piece of the same owner that has not started yet is dropped: only the
    // newest question of a list is worth an answer.
    quint64 post(const void *owner, Work work);

    ~ListCounter() override;

signals:
    // Emitted on the counter's thread. error is the engine's text when the work failed.
    void counted(quint64 ticket, const QVariantList &values, const QString &error);

private:
    struct Job {
        const void *owner;
        quint64 ticket;
        Work work;
    };
    ListCounter(const QSqlDatabase &db, QString identity);
    void drain();               // on the counter's thread
    QSqlDatabase connection(QString *error);
    void closeConnection();

    QString m_identity;         // which database: driver, file or server, user, options
    QString m_source;           // the window's connection, cloned for the counter's
    QString m_name;             // the counter's own connection
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread; runs the queue
    QMutex m_lock;
    QList<Job> m_jobs;
};

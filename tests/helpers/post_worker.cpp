// Builds and posts documents into a database folder, for the crash and concurrency tests.
//   post_worker FOLDER SEED [COUNT [editor]]
// Every document is built in one transaction and posted from the list in another; every fourth
// one is reversed afterwards. With "editor" the documents are built, changed and posted through
// the document editor as a user would. Without COUNT (or 0) it runs until killed (at most a
// minute). Prints "ready" once the database is open. Exit code 0 when done, 3 when a posting was
// refused.
#include "base/Interaction.h"
#include "movements/Documents.h"
#include "movements/Editor.h"
#include "movements/Posting.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>


namespace {

// A user who answers every quantity and price with a random number and picks a random item.
class RandomUser : public SilentInteraction {
public:
    RandomUser(QRandomGenerator &rng, const QStringList &items) : SilentInteraction(true), m_rng(rng), m_items(items) {}
    bool askNumber(const QString &, const QString &, double &v, double, bool) override { v = 10 + m_rng.bounded(190); return true; }
    bool askQuantity(const QString &, const QString &, double &v, double, bool) override { v = 1 + m_rng.bounded(5); return true; }
    QString pickItem(ItemPickKind, const QString &) override { return m_items.at(m_rng.bounded(int(m_items.size()))); }
private:
    QRandomGenerator &m_rng;
    const QStringList &m_items;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: post_worker FOLDER SEED [COUNT]\n");
        return 2;
    }
    const int count = args.size() > 3 ? args.at(3).toInt() : 0;
    const bool editor = args.size() > 4 && args.at(4) == QLatin1String("editor");
    QRandomGenerator rng(args.at(2).toUInt());
    QStringList items;
    // Answers the reversal's questions with yes; an error marks the run failed.
    RandomUser user(rng, items);
    setUserInteraction(&user);

    try {
        const QSqlDatabase d = store::openDatabase(args.at(1), QStringLiteral("worker"));
        TBeall s;
        s.stockEval = 1;
        s.aregyezo = true;
        QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam FROM cikkszam WHERE fiktiv = 'N' ORDER BY cikkszam"));
        while (q.next()) items << q.value(0).toString();
        q.finish();
        if (items.isEmpty()) return 2;
        std::printf("ready\n");
        std::fflush(stdout);

        const QString types[] = {QStringLiteral("B"), QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("E"), QStringLiteral("J")};
        QElapsedTimer clock;
        clock.start();
        for (int n = 1; count == 0 ? clock.elapsed() < 60000 : n <= count; ++n) {
            const QString type = types[rng.bounded(5)];
            if (editor) {
                movements::DocumentEditing ed(d, s, type, -1);
                ed.edits().ugyfel = SqlInt(d, QStringLiteral("SELECT MIN(ugyfel) FROM ugyfel"), 0);
                for (int sor = 1; sor <= 3; ++sor)
                    if (!ed.addFromCodeBox(items.at(rng.bounded(int(items.size()))))) return 3;
                if (!ed.modifyLine(1 + rng.bounded(3))) return 3;
                if (!ed.post()) return 3;
                if (n % 4 == 0 && !movements::ReverseDocument(d, s, ed.mozgas())) return 3;
                continue;
            }
            int doc = 0;
            {
                store::Transaction tx(d);
                doc = movements::CreateDocumentHeader(d, type, QStringLiteral("worker"), 0, QString());
                for (int sor = 1; sor <= 3; ++sor)
                    movements::AppendDocumentLine(d, doc, sor, items.at(rng.bounded(int(items.size()))),
                                                  10 + rng.bounded(190), 0, 0, 1 + rng.bounded(5));
                tx.commit();
            }
            if (!movements::PostFromList(d, s, doc)) return 3;
            if (n % 4 == 0 && !movements::ReverseDocument(d, s, doc)) return 3;
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "DbError: %s\n", qPrintable(e.message()));
        return 3;
    }
    return user.errorShown ? 3 : 0;
}

// One sales download from the register simulator into a database folder, for the kill test.
//   register_worker FOLDER MICRA_FOLDER LIBRARY
// Prints "ready" once the database is open and the library loaded. Exit code 0 when every
// receipt is booked, 3 on a store failure, 4 on a register status other than 0.
#include "base/Interaction.h"
#include "devices/CashRegister.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: register_worker FOLDER MICRA_FOLDER LIBRARY\n");
        return 2;
    }
    SilentInteraction user;
    setUserInteraction(&user);
    devices::LoadedRegisterLibrary lib;
    QString why;
    if (!lib.load(args.at(3), &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    try {
        const QSqlDatabase d = store::openDatabase(args.at(1), QStringLiteral("worker"));
        TBeall s;
        std::printf("ready\n");
        std::fflush(stdout);
        const devices::DownloadResult r = devices::DownloadSales(d, s, lib, args.at(2));
        std::printf("booked %d skipped %d\n", int(r.booking.documents.size()), int(r.booking.skipped.size()));
        return r.status == 0 ? 0 : 4;
    } catch (const DbError &e) {
        std::fprintf(stderr, "DbError: %s\n", qPrintable(e.message()));
        return 3;
    }
}

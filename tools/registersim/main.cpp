// Rings up sales on the register simulator.
//   registersim [-d MICRA_FOLDER] sell PLU QUANTITY [PRICE]
//   registersim [-d MICRA_FOLDER] close
//   registersim [-d MICRA_FOLDER] reset      (receipt numbers start at 1 again)
// The Micra folder defaults to the one beside this program (the program folder's).
#include "RegisterSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: registersim [-d MICRA_FOLDER] sell PLU QUANTITY [PRICE]\n"
                         "       registersim [-d MICRA_FOLDER] close\n"
                         "       registersim [-d MICRA_FOLDER] reset\n");
    // Also the exit status for any malformed command line.
    return 2;
}

bool toNumber(const QString &text, double &value)
{
    bool ok = false;
    // Accepts a comma as decimal separator, so "1,5" reads as 1.5. The copy keeps the argument
    // unchanged.
    value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Micra"));
    // "-d" is recognised only as the first argument.
    if (args.size() >= 2 && args[0] == QLatin1String("-d")) {
        folder = args[1];
        args = args.mid(2);
    }
    // Encoded with the local file name encoding, which the library's decodeName reverses.
    const QByteArray micra = QFile::encodeName(folder);
    if (args.isEmpty()) return usage();
    if (args[0] == QLatin1String("sell") && (args.size() == 3 || args.size() == 4)) {
        bool ok = false;
        const int plu = args[1].toInt(&ok);
        double quantity = 0, price = -1;
        // A PRICE that cannot be parsed is a usage error, not a request for the list price.
        if (!ok || !toNumber(args[2], quantity) || (args.size() == 4 && !toNumber(args[3], price))) return usage();
        const int st = registersim_sell(micra.constData(), plu, quantity, price);
        if (st == 1) std::fprintf(stderr, "unknown PLU %d\n", plu);
        else if (st != 0) std::fprintf(stderr, "cannot write the register state in %s\n", micra.constData());
        // The exit status is the library's: 0, 1 for an unknown PLU, 5 for a write failure.
        return st;
    }
    if (args[0] == QLatin1String("close") && args.size() == 1) {
        const int receipt = registersim_close(micra.constData());
        // Negative results are write failures and map to exit status 5.
        if (receipt < 0) {
            std::fprintf(stderr, "cannot write the register state in %s\n", micra.constData());
            return 5;
        }
        if (receipt == 0) std::printf("no open receipt\n");
        else std::printf("receipt %d closed\n", receipt);
        // An empty receipt is not an error.
        return 0;
    }
    if (args[0] == QLatin1String("reset") && args.size() == 1) {
        const int st = registersim_reset(micra.constData());
        if (st != 0) std::fprintf(stderr, "cannot write the register state in %s\n", micra.constData());
        return st;
    }
    return usage();
}

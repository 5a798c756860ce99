#pragma once
// The big shop the benchmarks run on, made through the program's own core services.
#include <QSqlDatabase>
#include <QString>

namespace bench {

struct ShopSize {
    double factor = 1.0;        // 1 = 100 000 items, 10 000 partners, 300 000 documents
    int items() const { return int(100000 * factor); }
    int categories() const { return 200; }
    int partners() const { return int(10000 * factor); }
    int documents() const { return int(300000 * factor); }
    int linesPerDocument() const { return 5; }
    int reversals() const { return int(300 * factor) + 1; }
};

// Generates the shop into folder/mirabox.db (a new database). Prints progress to stderr.
void GenerateShop(const QString &folder, const ShopSize &size);

// The folder of the shop of this factor under bench/out (made once, reused by later runs).
QString ShopFolder(double factor);
// Makes the shop of this factor unless it already exists; returns its folder.
QString EnsureShop(double factor);

// Opens a database folder as the program's default connection, with the settings loaded.
QSqlDatabase OpenShop(const QString &folder);
void CloseShop();

} // namespace bench

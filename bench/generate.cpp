// bench/generate [factor]: makes the big shop (1 = 100 000 items, 300 000 documents) under
// bench/out through the program's own services.
#include "BenchSupport.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ShopSize size;
    if (argc > 1) size.factor = QString::fromLocal8Bit(argv[1]).toDouble();
    if (size.factor <= 0) size.factor = 1;
    bench::GenerateShop(bench::ShopFolder(size.factor), size);
    return 0;
}

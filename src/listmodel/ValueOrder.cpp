#include "listmodel/ValueOrder.h"

#include "store/Collation.h"

#include <QCollator>
#include <algorithm>
#include <cstring>

// The engine's order of two values: nulls first, numbers before texts, texts by their UTF-8
// bytes (NOCASE folding ASCII capitals only) or in the name order; on the server every text
// order is the Hungarian one.
int compareListValues(const QVariant &a, const QVariant &b, int collation, bool server, const QCollator *names)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto isNumber = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
               || t == QMetaType::Double;
    };
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong();
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble();
    }
    if (isNumber(a) != isNumber(b)) return isNumber(a) ? -1 : 1;
    if (collation == 2 || (server && collation == 1)) {
        const int c = names ? names->compare(a.toString(), b.toString()) : store::compareNames(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0;
    }
    QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    if (collation == 1) {
        for (char &c : x) if (c >= 'A' && c <= 'Z') c = char(c + 32);
        for (char &c : y) if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    const int n = std::min(x.size(), y.size());
    const int c = n ? std::memcmp(x.constData(), y.constData(), size_t(n)) : 0;
    if (c) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : x.size() > y.size();
}

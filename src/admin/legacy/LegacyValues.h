#pragma once
// One value of an old table made fit for a field of the new layout. Where the stored value breaks
// a rule the new store enforces, the value is changed in a stated way and the change is returned
// so the report can list it.
#include "store/Schema.h"

#include <QString>
#include <QVariant>

namespace admin::legacy {

struct ValueChange {
    QString before, after, reason;
};

// The value for the field: QString, qint64, double or a null QVariant. A change, when one was
// made, goes into *change (reason empty when none).
QVariant fitValue(const QVariant &source, const store::FieldDef &field, ValueChange *change);

// How a value is shown in the report and in row keys.
QString shownValue(const QVariant &v);

} // namespace admin::legacy

#pragma once
// The interval buttons of the period dialog.
#include <QDate>
#include <utility>

namespace reports {

using Period = std::pair<QDate, QDate>;

Period thisWeek(const QDate &today);    // Monday to Sunday of the ISO 8601 week holding today
Period thisMonth(const QDate &today);
Period lastMonth(const QDate &today);
Period thisYear(const QDate &today);

} // namespace reports

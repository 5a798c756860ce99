#pragma once
// The interval buttons of the period dialog, and a period as report titles show it.
#include <QDate>
#include <QString>
#include <utility>

namespace reports {

using Period = std::pair<QDate, QDate>;

Period thisWeek(const QDate &today);    // Monday to Sunday of the ISO 8601 week holding today
Period thisMonth(const QDate &today);
Period lastMonth(const QDate &today);
Period thisYear(const QDate &today);

QString PeriodCaption(const QDate &from, const QDate &to);     // "yyyy.mm.dd - yyyy.mm.dd"

} // namespace reports

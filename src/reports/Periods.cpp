/*
 * Computes the calendar intervals the period dialog offers from a given day, and the dotted
 * caption a report prints for a period.
 */
#include "reports/Periods.h"

namespace reports {

Period thisWeek(const QDate &today)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return {monday, monday.addDays(6)};
}

Period thisMonth(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// Steps back from the 1st of the month, so 31 March gives 1 February and thus the whole of
// February.
Period lastMonth(const QDate &today) { return thisMonth(QDate(today.year(), today.month(), 1).addMonths(-1)); }

Period thisYear(const QDate &today) { return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)}; }

QString PeriodCaption(const QDate &from, const QDate &to)
{
    return from.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ") + to.toString(QStringLiteral("yyyy.MM.dd"));
}

} // namespace reports

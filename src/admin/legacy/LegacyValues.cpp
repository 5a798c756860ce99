/*
 * Turns one value read from an old table into the form a field of the new layout accepts, and
 * gives values a text form for the import report. fitValue picks a branch by the target field's
 * type, then converts the source by its own QVariant type. Whenever the value had to be altered,
 * the result goes through a helper that fills the caller's ValueChange with the shown before and
 * after values and a Hungarian reason. shownValue and the private asText give one text form for
 * booleans, numbers, dates and times, used both for report lines and for reading numbers and dates
 * held as text.
 */
#include "admin/legacy/LegacyValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace admin::legacy {

namespace {

using store::FieldType;

// Text form of a DateTime field in the new store; a Date field uses Qt::ISODate instead, so the
// same day gives 2003-04-05 00:00:00 or 2003-04-05.
const QString kIsoDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString asText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("I") : QStringLiteral("N");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return v.toString();
    }
}

QDate parseDay(const QString &s)
{
    // The text is trimmed before each try and the first format giving a valid day wins:
    // "2003.04.05." fails the first pattern, which must match in full, and is read by the third.
    for (const char *format : {"yyyy.MM.dd", "yyyy-MM-dd", "yyyy.MM.dd.", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(s.trimmed(), QLatin1String(format));
        if (d.isValid()) return d;
    }
    // An invalid QDate when no format fits; fitValue then reports a date that does not exist.
    return {};
}

} // namespace

QString shownValue(const QVariant &v)
{
    // Null is checked first, so a null QVariant of any type shows the empty marker. An invalid
    // date or date-time, as ParadoxTable returns for days the calendar lacks, gets its own text
    // instead of the empty string asText would give.
    if (v.isNull()) return QStringLiteral("(üres)");
    if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
        (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
        return QStringLiteral("(a naptárban nem létező nap)");
    return asText(v);
}

QVariant fitValue(const QVariant &source, const store::FieldDef &field, ValueChange *change)
{
    // The reason is cleared first so the caller can tell an unchanged value by an empty reason.
    // Before and after are written only when a change is made, so otherwise they may still hold an
    // earlier value's text.
    change->reason.clear();
    // Records the change and returns the new value, so each altering branch ends in a single
    // return.
    const auto changed = [&](const QVariant &after, const QString &reason) {
        change->before = shownValue(source);
        change->after = shownValue(after);
        change->reason = reason;
        return after;
    };
    // An empty string counts as empty like a null, so "" in any field behaves as a missing value.
    const bool empty = source.isNull() || (source.typeId() == QMetaType::QString && source.toString().isEmpty());

    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (empty) {
            // Only required text fields get a placeholder; optional ones stay null and no change
            // is listed.
            if (field.required) return changed(QStringLiteral("-"), QStringLiteral("kötelező mező üres volt; „-” került bele"));
            return {};
        }
        QString s = asText(source);
        QStringList reasons;
        bool control = false;
        // Characters below 32 become spaces, except that a Memo field keeps CR and LF. For
        // example, "a\tb" in a Text field becomes "a b" with one reason.
        for (QChar &c : s) {
            const ushort u = c.unicode();
            if (u >= 32 || (field.type == FieldType::Memo && (u == '\n' || u == '\r'))) continue;
            c = u' ';
            control = true;
        }
        if (control) reasons << QStringLiteral("vezérlő karakter szóközre cserélve");
        // A width of 0 or less means no limit. With width 5, "abcdefg" becomes "abcde"; when both
        // reasons apply they are joined with "; ".
        if (field.width > 0 && s.size() > field.width) {
            s.truncate(field.width);
            reasons << QStringLiteral("hosszabb volt %1 karakternél; levágva").arg(field.width);
        }
        if (reasons.isEmpty()) return s;
        return changed(s, reasons.join(QStringLiteral("; ")));
    }
    case FieldType::Integer:
    case FieldType::AutoIncrement: {
        if (empty) return {};
        bool ok = true;
        double v = 0;
        switch (source.typeId()) {
        case QMetaType::LongLong:
        // Whole numbers and booleans pass without a listed change. Doubles and text go on to the
        // checks below, and text may use a decimal comma, so "12,0" reads as 12.0.
        case QMetaType::Int: return source.toLongLong();
        case QMetaType::Bool: return qint64(source.toBool() ? 1 : 0);
        case QMetaType::Double: v = source.toDouble(); break;
        default: v = asText(source).trimmed().replace(u',', u'.').toDouble(&ok); break;
        }
        // Values beyond the 32-bit signed range, infinities, NaN and unreadable text become null,
        // with a reason.
        if (!ok || !std::isfinite(v) || std::abs(v) > 2147483647.0)
            return changed(QVariant(), QStringLiteral("nem egész szám; üresen marad"));
        const qint64 whole = std::llround(v);
        // llround rounds halves away from zero, so 2.5 gives 3 with a rounding reason. A whole
        // double such as 3.0 passes unlisted, while the text "3" is listed as converted from text.
        if (double(whole) != v) return changed(whole, QStringLiteral("egész számra kerekítve"));
        if (source.typeId() == QMetaType::Double) return whole;
        return changed(whole, QStringLiteral("szövegből számmá alakítva"));
    }
    case FieldType::Float: {
        if (empty) {
            if (field.required) return changed(0.0, QStringLiteral("kötelező szám üres volt; 0 került bele"));
            return {};
        }
        bool ok = true;
        double v = 0;
        switch (source.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int: v = source.toDouble(); break;
        case QMetaType::Bool: v = source.toBool() ? 1 : 0; break;
        default: v = asText(source).trimmed().replace(u',', u'.').toDouble(&ok); break;
        }
        // Unreadable text and infinite values become 0 for a required field and null otherwise,
        // and the reason says which.
        if (!ok || !std::isfinite(v))
            return changed(field.required ? QVariant(0.0) : QVariant(), QStringLiteral("nem szám; %1").arg(field.required ? QStringLiteral("0 került bele") : QStringLiteral("üresen marad")));
        return v;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (empty) return {};
        QDateTime t;
        switch (source.typeId()) {
        // A plain day becomes midnight of that day. Text is read by parseDay only, so text with a
        // time part fails and is refused as a nonexistent date.
        case QMetaType::QDate: t = QDateTime(source.toDate(), QTime(0, 0)); break;
        case QMetaType::QDateTime: t = source.toDateTime(); break;
        default: t = QDateTime(parseDay(asText(source)), QTime(0, 0)); break;
        }
        // Catches invalid dates passed on from ParadoxTable and unreadable text alike.
        if (!t.isValid() || !t.date().isValid())
            return changed(QVariant(), QStringLiteral("nem létező dátum; üresen marad"));
        // A Date field drops any time of day.
        return field.type == FieldType::Date ? t.date().toString(Qt::ISODate) : t.toString(kIsoDateTime);
    }
    }
    return {};
}

} // namespace admin::legacy

/*
 * Pure checks and texts for the number prompts, with formatting delegated to FormatFloat.
 */
#include "store/PromptRules.h"

#include "base/NumberFormat.h"
#include "store/Settings.h"

#include <cmath>

namespace movements {

double QuantityLimit(const TBeall &s, double freeStock) { return s.lehetnegativ ? 999999.0 : freeStock; }

QString FreeStockLine(const TBeall &s, double freeStock)
{
    return QStringLiteral("Szabad: ") + FormatFloat(s.formatdb, freeStock);
}

QString NumberRefusal(double value, std::optional<double> limit, bool wholeOnly)
{
    // The whole-number rule is checked first: 2.5 against a limit of 1 gets this message.
    if (wholeOnly && value != std::floor(value)) return QStringLiteral("Ehhez a mértékegységhez csak egész szám adható.");
    if (limit && value > *limit)
        return QStringLiteral("Túl nagy szám, legfeljebb ") + FormatFloat(QStringLiteral("### ### ##0.0"), *limit)
            + QStringLiteral(" lehet.");
    return {};
}

// The comma is the decimal mark and '-' allows negatives; '.' is refused.
bool NumberCharAllowed(QChar c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'-'; }

} // namespace movements

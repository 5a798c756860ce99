#pragma once
// The rules of the number and quantity prompts, apart from their dialog: the limit, the free stock
// line and the refusals of OK.
#include <QChar>
#include <QString>
#include <optional>

struct TBeall;

namespace movements {

// The quantity prompt's limit: the free stock, or 999999 when negative stock is allowed.
double QuantityLimit(const TBeall &s, double freeStock);

// The second line of the quantity prompt: "Szabad: " and the free stock in formatdb.
QString FreeStockLine(const TBeall &s, double freeStock);

// Why OK is refused for a value (empty: accepted). A quantity prompt always has its limit, even a
// negative free stock; the plain number prompt has none.
QString NumberRefusal(double value, std::optional<double> limit, bool wholeOnly);

// The characters that may be typed into a number box (Backspace and cursor keys aside).
bool NumberCharAllowed(QChar c);

} // namespace movements

#include "base/ParseNumber.h"

#include <charconv>
#include <cmath>
#include <string>

double ParseNumber(const QString &text)
{
    // Built by hand rather than through QLocale: the machine locale must not matter, and a
    // locale-aware reader would take "1,234" as a grouped thousand.
    std::string s;
    s.reserve(text.size());
    for (QChar c : text.trimmed()) {
        if (c.category() == QChar::Separator_Space) continue; // group spaces, non-breaking ones too
        const char16_t u = c.unicode();
        if (u == u',' || u == u'.')
            s += '.';
        else if ((u >= u'0' && u <= u'9') || u == u'-' || u == u'+' || u == u'e' || u == u'E')
            s += char(u);
        else
            return 0;
    }
    const char *first = s.data();
    const char *last = s.data() + s.size();
    if (first != last && *first == '+') ++first; // from_chars takes no plus sign
    if (first == last || *first == '+' || *first == '-' && first != s.data()) return 0;
    double value = 0;
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value)) return 0;
    return value == 0 ? 0.0 : value; // "-0" is plain zero
}

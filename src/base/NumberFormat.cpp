#include "base/NumberFormat.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// ---------------------------------------------------------------- parsed picture

struct Token {
    enum Kind : quint8 { Literal, IntDigit, GroupSpace, Point, FracDigit, Exponent };
    Kind kind = Literal;
    QString text;        // Literal, GroupSpace
    QChar expChar;       // Exponent: 'E' or 'e'
    bool expPlus = false; // Exponent: "E+" always shows the sign, "E-" only a minus
    int expDigits = 1;
};

struct Section {
    bool empty = true;
    std::vector<Token> tokens;
    int intPlaces = 0;  // '0' and '#' before the point
    int minInt = 0;     // from the first '0' before the point to the point
    int maxDec = 0;     // places after the point
    int minDec = 0;     // up to the last '0' after the point
    int groupSize = 0;  // digits per group counted from the point; 0 = no grouping
    bool scientific = false;
};

struct Picture {
    std::array<Section, 3> sections;
};

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

void appendLiteral(std::vector<Token> &tokens, const QString &text)
{
    if (!tokens.empty() && tokens.back().kind == Token::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Token::Literal, text, {}, false, 1});
}

// Spaces that sit evenly between the integer places ("### ### ##0", "# ##0") are turned into a
// group size, so a number longer than the picture is still grouped all the way. Uneven spacing
// keeps its spaces where the picture has them.
void foldRegularGroups(Section &s)
{
    std::vector<int> groups{0};
    bool literalInside = false, literalPending = false;
    for (const Token &t : s.tokens) {
        if (t.kind == Token::Point || t.kind == Token::Exponent) break;
        if (t.kind == Token::IntDigit) {
            literalInside = literalInside || literalPending;
            ++groups.back();
        } else if (t.kind == Token::GroupSpace) {
            if (t.text.size() != 1) return;
            groups.push_back(0);
        } else if (groups.front() > 0) {
            literalPending = true; // a literal between places pins the picture's positions
        }
    }
    if (groups.size() < 2 || literalInside) return;
    const int g = groups.back();
    if (groups.front() > g) return;
    for (size_t i = 1; i + 1 < groups.size(); ++i)
        if (groups[i] != g) return;
    std::erase_if(s.tokens, [](const Token &t) { return t.kind == Token::GroupSpace; });
    if (s.groupSize == 0) s.groupSize = g;
}

Section parseSection(const QString &src)
{
    Section s;
    s.empty = src.isEmpty();
    if (s.empty) return s;

    bool thousands = false;
    bool seenPoint = false;
    int firstZero = -1;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = src[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = src.indexOf(c, i + 1);
            if (end < 0) end = n;
            appendLiteral(s.tokens, src.mid(i + 1, end - i - 1));
            i = end;
        } else if (isPlaceholder(c) && !s.scientific) {
            if (!seenPoint) {
                if (c == u'0' && firstZero < 0) firstZero = s.intPlaces;
                ++s.intPlaces;
                s.tokens.push_back({Token::IntDigit, {}, {}, false, 1});
            } else {
                ++s.maxDec;
                if (c == u'0') s.minDec = s.maxDec;
                s.tokens.push_back({Token::FracDigit, {}, {}, false, 1});
            }
        } else if (c == u'.' && !s.scientific) {
            if (!seenPoint) s.tokens.push_back({Token::Point, {}, {}, false, 1});
            seenPoint = true; // a second point is dropped, as the classic pictures do
        } else if (c == u',' && !s.scientific) {
            thousands = true;
        } else if ((c == u'E' || c == u'e') && !s.scientific && i + 1 < n
                   && (src[i + 1] == u'+' || src[i + 1] == u'-')) {
            Token t{Token::Exponent, {}, c, src[i + 1] == u'+', 0};
            i += 2;
            while (i < n && src[i] == u'0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            --i;
            t.expDigits = std::max(t.expDigits, 1);
            s.tokens.push_back(t);
            s.scientific = true;
        } else if (c == u' ' && !seenPoint && !s.scientific && !s.tokens.empty()
                   && s.tokens.back().kind == Token::IntDigit) {
            qsizetype end = i;
            while (end < n && src[end] == u' ') ++end;
            const QString run = src.mid(i, end - i);
            if (end < n && isPlaceholder(src[end]))
                s.tokens.push_back({Token::GroupSpace, run, {}, false, 1});
            else
                appendLiteral(s.tokens, run);
            i = end - 1;
        } else {
            appendLiteral(s.tokens, QString(c));
        }
    }
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    if (thousands && !s.scientific) s.groupSize = 3;
    if (!s.scientific) foldRegularGroups(s);
    return s;
}

Picture parsePicture(const QString &picture)
{
    Picture p;
    int section = 0;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i <= picture.size() && section < 3; ++i) {
        const QChar c = i < picture.size() ? picture[i] : QChar();
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            if (i < picture.size()) continue;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (i == picture.size() || c == u';') {
            p.sections[section++] = parseSection(picture.mid(start, i - start));
            start = i + 1;
        }
    }
    return p;
}

// Grid cells format thousands of values with the same two or three pictures.
const Picture &cachedPicture(const QString &picture)
{
    struct Entry {
        QString key;
        Picture picture;
        bool used = false;
    };
    thread_local std::array<Entry, 8> cache;
    thread_local size_t next = 0;
    for (Entry &e : cache)
        if (e.used && e.key == picture) return e.picture;
    Entry &e = cache[next];
    next = (next + 1) % cache.size();
    e.key = picture;
    e.picture = parsePicture(picture);
    e.used = true;
    return e.picture;
}

// ---------------------------------------------------------------- decimal digits

// value = d[0].d[1]d[2]... × 10^exp; n == 0 means zero. Fifteen significant digits are what a
// double holds reliably, so 2.675 rounds to 2.68 as the user typed it, not as binary stores it,
// and arithmetic noise (2.6749999999999998) does not tip it down. The price is a second rounding
// for values that really carry sixteen digits, which the quantities and prices here never do.
struct Decimal {
    std::array<char, 24> d{};
    int n = 0;
    int exp = 0;

    char digit(int i) const { return i >= 0 && i < n ? d[i] : '0'; }
};

Decimal toDecimal(double magnitude)
{
    Decimal x;
    if (magnitude == 0) return x;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const char *p = buf;
    x.d[x.n++] = *p++;
    if (*p == '.') ++p;
    while (p < r.ptr && *p != 'e') x.d[x.n++] = *p++;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, x.exp);
    while (x.n > 0 && x.d[x.n - 1] == '0') --x.n;
    return x;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundTo(Decimal &x, int keep)
{
    if (x.n == 0 || keep >= x.n) return;
    if (keep < 0) {
        x.n = 0;
        return;
    }
    const bool up = x.d[keep] >= '5';
    x.n = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        if (i >= 0) {
            ++x.d[i];
            x.n = i + 1;
        } else {
            x.d[0] = '1';
            x.n = 1;
            ++x.exp;
        }
    }
    while (x.n > 0 && x.d[x.n - 1] == '0') --x.n;
}

using Digits = QVarLengthArray<char, 48>;

// ---------------------------------------------------------------- output

QString formatGeneral(double value)
{
    if (value == 0) return QStringLiteral("0");
    Decimal x = toDecimal(std::fabs(value));
    QString out;
    if (value < 0) out += u'-';
    if (x.exp >= 15 || x.exp < -5) {
        out += QLatin1Char(x.d[0]);
        if (x.n > 1) {
            out += u',';
            for (int i = 1; i < x.n; ++i) out += QLatin1Char(x.d[i]);
        }
        out += u'E';
        out += QString::number(x.exp);
        return out;
    }
    for (int i = 0; i <= std::max(x.exp, 0); ++i) out += QLatin1Char(x.exp >= 0 ? x.digit(i) : '0');
    if (x.n - 1 > x.exp) {
        out += u',';
        for (int i = x.exp + 1; i < x.n; ++i) out += QLatin1Char(x.digit(i));
    }
    return out;
}

QString formatSection(const Section &s, double magnitude, bool *shownZero)
{
    Decimal x = toDecimal(magnitude);
    Digits intDigits, fracDigits;
    int shownExp = 0;
    if (s.scientific) {
        const int lead = std::max(s.intPlaces, 1);
        roundTo(x, lead + s.maxDec);
        if (x.n > 0) {
            shownExp = x.exp - (lead - 1);
            for (int i = 0; i < lead; ++i) intDigits.append(x.digit(i));
        }
        for (int i = 0; i < s.maxDec; ++i) fracDigits.append(x.digit(lead + i));
    } else {
        roundTo(x, x.exp + s.maxDec + 1);
        if (x.n > 0)
            for (int i = 0; i <= x.exp; ++i) intDigits.append(x.digit(i));
        for (int j = 1; j <= s.maxDec; ++j) fracDigits.append(x.digit(x.exp + j));
    }
    *shownZero = x.n == 0;

    int shownDec = s.maxDec;
    while (shownDec > s.minDec && fracDigits[shownDec - 1] == '0') --shownDec;
    if (intDigits.size() < s.minInt) intDigits.insert(intDigits.cbegin(), s.minInt - intDigits.size(), '0');

    QString out;
    out.reserve(int(s.tokens.size()) + intDigits.size() + shownDec + 8);
    const int count = int(intDigits.size());
    int next = 0; // next integer digit to write
    auto putDigits = [&](int upTo) {
        for (; next < upTo; ++next) {
            out += QLatin1Char(intDigits[next]);
            const int left = count - 1 - next;
            if (s.groupSize > 0 && left > 0 && left % s.groupSize == 0) out += u' ';
        }
    };
    int place = 0; // integer place being filled
    int frac = 0;
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Token::Literal: out += t.text; break;
        case Token::IntDigit:
            // Surplus digits all go to the first place; short numbers leave the leading places blank.
            putDigits(count - s.intPlaces + place + 1);
            ++place;
            break;
        case Token::GroupSpace:
            if (next > 0) out += t.text;
            break;
        case Token::Point:
            putDigits(count); // a picture without integer places still shows the integer part
            if (shownDec > 0) out += u',';
            break;
        case Token::FracDigit:
            if (frac < shownDec) out += QLatin1Char(fracDigits[frac]);
            ++frac;
            break;
        case Token::Exponent: {
            putDigits(count);
            out += t.expChar;
            if (shownExp < 0)
                out += u'-';
            else if (t.expPlus)
                out += u'+';
            out += QStringLiteral("%1").arg(std::abs(shownExp), t.expDigits, 10, QLatin1Char('0'));
            break;
        }
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString &picture, double value)
{
    if (std::isnan(value)) return QStringLiteral("Nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");

    const Picture &p = cachedPicture(picture);
    const Section *section = &p.sections[0];
    bool autoSign = value < 0;
    if (value < 0 && !p.sections[1].empty) {
        section = &p.sections[1];
        autoSign = false;
    } else if (value == 0 && !p.sections[2].empty) {
        section = &p.sections[2];
    }
    if (section->empty || (!section->scientific && std::fabs(value) >= 1e18)) return formatGeneral(autoSign ? value : std::fabs(value));

    bool shownZero = false;
    QString out = formatSection(*section, std::fabs(value), &shownZero);
    qsizetype lead = 0;
    while (lead < out.size() && out[lead] == u' ') ++lead;
    out.remove(0, lead);
    // A minus in front of nothing but zeros ("-0,0") would only puzzle the reader.
    if (autoSign && !shownZero) out.prepend(u'-');
    return out;
}

#include "base/ItemCode.h"

namespace {

// Folds one character; the code page's own capitals (code above 128) are not wanted in a code.
char16_t foldChar(char32_t c)
{
    if (c >= u'a' && c <= u'z') return char16_t(c - u'a' + u'A');
    if (c == u'"' || c == u'\'') return u' ';
    if (c < 0x80) return char16_t(c);
    switch (c) {
    case U'á': case U'Á': return u'A';
    case U'é': case U'É': return u'E';
    case U'í': case U'Í': return u'I';
    case U'ó': case U'Ó': case U'ö': case U'Ö': case U'ő': case U'Ő': return u'O';
    case U'ú': case U'Ú': case U'ü': case U'Ü': case U'ű': case U'Ű': return u'U';
    case U'€': return u'€'; // code 128 of Windows-1250 is the one code past ASCII that stays
    default: return u'#';
    }
}

bool hasCombiningMark(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F) return true;
    return false;
}

} // namespace

QString NormalizeItemCode(const QString &text)
{
    // A pasted "o" + combining diaeresis is one letter to the user: compose it first so it folds to O.
    const QString in = hasCombiningMark(text) ? text.normalized(QString::NormalizationForm_C) : text;
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        char32_t c = in[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < in.size() && in[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(in[i].unicode(), in[++i].unicode()); // one character, one '#'
        out += QChar(foldChar(c));
    }
    return out;
}

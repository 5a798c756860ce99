#include "base/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace base {

namespace {

// Unicode -> Windows-1250 for the upper half of the code page, made once from the decoder. A
// lookup rather than the encoder: the encoder's error flag outlives resetState(), and a fresh
// encoder puts a SUB byte without an error for an unmappable character, so neither tells reliably
// which characters it could not hold.
const QHash<char16_t, char> &upperHalf()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
            const QString s = dec.decode(QByteArray(1, char(b)));
            if (s.size() == 1 && !dec.hasError() && s.at(0) != QChar::ReplacementCharacter)
                t.insert(s.at(0).unicode(), char(b));
        }
        return t;
    }();
    return table;
}

} // namespace

QByteArray toWindows1250(const QString &text, int *unmappable)
{
    const QHash<char16_t, char> &table = upperHalf();
    QByteArray out;
    out.resize(text.size());
    char *p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        const auto it = table.constFind(c);
        if (it != table.constEnd()) {
            *p++ = *it;
            continue;
        }
        // One '?' for a character outside the code page, a surrogate pair included.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        *p++ = '?';
        if (unmappable)
            ++*unmappable;
    }
    out.truncate(p - out.constData());
    return out;
}

QString fromWindows1250(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

QByteArray AnsiToCp852(const QByteArray &windows1250)
{
    static const struct { unsigned char from, to; } kLetters[] = {
        {0xC1, 0xB5}, {0xE1, 0xA0}, {0xC9, 0x90}, {0xE9, 0x82}, {0xCD, 0xD6}, {0xED, 0xA1},
        {0xD3, 0xE0}, {0xF3, 0xA2}, {0xD5, 0x8A}, {0xF5, 0x8B}, {0xD6, 0x99}, {0xF6, 0x94},
        {0xDA, 0xE9}, {0xFA, 0xA3}, {0xDB, 0xEB}, {0xFB, 0xFB}, {0xDC, 0x9A}, {0xFC, 0x81},
    };
    QByteArray out = windows1250;
    for (char &ch : out) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32) {
            ch = ' ';
            continue;
        }
        for (const auto &l : kLetters)
            if (l.from == b) {
                ch = static_cast<char>(l.to);
                break;
            }
    }
    return out;
}

} // namespace base

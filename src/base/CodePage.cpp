#include "base/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace base {

QByteArray toWindows1250(const QString &text, int *unmappable)
{
    // Encoded a character at a time: the encoder would otherwise hide what it could not map.
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size())
            one.append(text.at(++i));
        const QByteArray b = enc.encode(one);
        if (b.size() == 1 && !enc.hasError() && (b.at(0) != '?' || one == QLatin1String("?"))) {
            out.append(b);
        } else {
            out.append('?');
            if (unmappable)
                ++*unmappable;
        }
        enc.resetState();
    }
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

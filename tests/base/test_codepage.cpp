/*
 * Checks the Windows-1250 helpers. Hungarian letters and the euro sign round-trip at one byte
 * each. Characters outside the code page become '?' and are counted. AnsiToCp852 recodes those
 * letters and turns tab, CR and LF into spaces.
 */
#include "base/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, HungarianLettersRoundTripAndUnmappableAreCounted)
{
    const QString all = QStringLiteral("ÁáÉéÍíÓóŐőÖöÚúŰűÜü");
    int lost = 0;
    const QByteArray w = base::toWindows1250(all + QStringLiteral("€ x"), &lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(base::fromWindows1250(w), all + QStringLiteral("€ x"));
    EXPECT_EQ(w.size(), all.size() + 3);

    // The emoji is two UTF-16 units but yields a single '?' and counts once, so the lost total is
    // 2, not 3.
    EXPECT_EQ(base::toWindows1250(QStringLiteral("a日b😀?"), &lost), QByteArray("a?b??"));
    EXPECT_EQ(lost, 2);

    // Letters after an unmappable character are still written.
    lost = 0;
    EXPECT_EQ(base::toWindows1250(QStringLiteral("日Ö→ő"), &lost), QByteArray("?\xD6?\xF5"));
    EXPECT_EQ(lost, 2);
}

TEST(CodePage, AnsiToCp852MapsLettersAndControlBytes)
{
    const QByteArray in = base::toWindows1250(QStringLiteral("ÁáÉéÍíÓóŐőÖöÚúŰűÜü\t\r\nA%\"z"));
    const QByteArray expected("\xB5\xA0\x90\x82\xD6\xA1\xE0\xA2\x8A\x8B\x99\x94\xE9\xA3\xEB\xFB\x9A\x81   A%\"z");
    EXPECT_EQ(base::AnsiToCp852(in), expected);
}

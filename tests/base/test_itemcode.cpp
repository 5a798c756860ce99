#include <gtest/gtest.h>

#include "base/ItemCode.h"

TEST(NormalizeItemCode, FoldsTypedCodes)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"kötőelem", "KOTOELEM"},
        {"it's", "IT S"},
        {"tükörfúrógép", "TUKORFUROGEP"},
        {"müa", "MUA"},
        {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "ARVIZTURO TUKORFUROGEP"},
        {"árvíztűrő tükörfúrógép", "ARVIZTURO TUKORFUROGEP"},
        {"\"ab\"-12/x_y.z", " AB -12/X_Y.Z"},
        {"", ""},
        // Letters of the code page that are not Hungarian vowels stay capitals above 128: '#'.
        {"čaj", "#AJ"},
        {"Šä", "##"},
        {"ß", "#"},
        // Outside the code page altogether: one '#' per character, even beyond 16 bits.
        {"ıx", "#X"},
        {"a😀b", "A#B"},
        {"a\xE2\x82\xAC", "A\xE2\x82\xAC"}, // € is code 128, the one past ASCII that stays
        // A decomposed ö ("o" + combining diaeresis) is one letter.
        {"ko\xCC\x88t", "KOT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormalizeItemCode(QString::fromUtf8(c.in)).toStdString(), c.out);
    }
}

TEST(NormalizeItemCode, KeepsLengthAndIsIdempotent)
{
    const QString typed = QString::fromUtf8("Ő'Ű\"é~ÿ ¤7");
    const QString once = NormalizeItemCode(typed);
    EXPECT_EQ(once.size(), typed.size());
    EXPECT_EQ(once.toStdString(), "O U E~# #7");
    EXPECT_EQ(NormalizeItemCode(once), once);
}

/*
 * Checks ParseNumber, which reads typed text with ',' or '.' as the decimal point and plain or
 * no-break spaces as group separators. It returns 0 for text it cannot read in full, whatever the
 * default locale.
 */
#include <gtest/gtest.h>

#include "base/ParseNumber.h"

#include <QLocale>

TEST(ParseNumber, ReadsTypedNumbers)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1 234,5", 1234.5},
        {"1234.5", 1234.5},
        {"  12,25  ", 12.25},
        {"1\xC2\xA0" "234\xC2\xA0" "567", 1234567}, // non-breaking spaces
        {"1\xE2\x80\xAF" "234,5", 1234.5},          // narrow no-break space
        {"-5,5", -5.5},
        {"- 5", -5},
        {"+7", 7},
        {",5", 0.5},
        {"5,", 5},
        {"0", 0},
        {"-0", 0},
        {"1e3", 1000},
        {"2,5E-1", 0.25},
        // does not convert: 0
        {"", 0},
        {"   ", 0},
        {"1.234,5", 0}, // two separators
        {"1,234,567", 0},
        {"abc", 0},
        {"12a", 0},
        {"1-2", 0},
        {"--5", 0},
        {"+-5", 0},
        {"-", 0},
        {",", 0},
        {"1e", 0},
        {"1\t234", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e999", 0},
        {"５", 0}, // full-width digit
    };
    // The zero cases show there is no grouping by ',' or '.', and no tabs, exponent overflow, inf
    // or nan, hex or full-width digits.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(ParseNumber, IgnoresTheDefaultLocale)
{
    // Under a Hungarian default a locale-aware reader would refuse "1234.5".
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    EXPECT_EQ(ParseNumber("1234.5"), 1234.5);
    EXPECT_EQ(ParseNumber("1234,5"), 1234.5);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Even under an English default, ',' is the decimal point, so "1,234" reads as 1.234, not
    // 1234.
    EXPECT_EQ(ParseNumber("1,234"), 1.234);
    QLocale::setDefault(old);
}

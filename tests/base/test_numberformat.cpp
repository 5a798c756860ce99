#include <gtest/gtest.h>

#include "base/NumberFormat.h"

#include <cmath>
#include <limits>

namespace {

struct Case {
    const char *picture;
    double value;
    const char *expected;
};

void expectAll(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "picture [" << c.picture << "] value " << c.value);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.picture), c.value).toStdString(), c.expected);
    }
}

} // namespace

// Reference texts from Free Pascal's SysUtils.FormatFloat (DecimalSeparator '.', ThousandSeparator
// ' '), with the point shown as ',' and leading blanks trimmed ("-  5" becomes "-5"). Values are
// chosen so that binary storage does not decide the rounding.
TEST(FormatFloat, MatchesClassicPictures)
{
    expectAll({
        // whole numbers: unused group spaces vanish, carries open a new group
        {"### ### ##0", 5, "5"},
        {"### ### ##0", 0, "0"},
        {"### ### ##0", 1234, "1 234"},
        {"### ### ##0", 1234567, "1 234 567"},
        {"### ### ##0", 123456789, "123 456 789"},
        {"### ### ##0", -5, "-5"},
        {"### ### ##0", -1234567, "-1 234 567"},
        {"### ### ##0", 2.5, "3"},
        {"### ### ##0", -2.5, "-3"},
        {"### ### ##0", 0.4, "0"},
        {"### ### ##0", 999.5, "1 000"},
        {"### ### ##0", 999999.5, "1 000 000"},
        // fixed and optional decimals, half away from zero
        {"### ### ##0.0", 1234.56, "1 234,6"},
        {"### ### ##0.0", 0.05, "0,1"},
        {"### ### ##0.0", -0.05, "-0,1"},
        {"### ### ##0.0", 0.04, "0,0"},
        {"### ### ##0.0", 99.96, "100,0"},
        {"### ### ##0.0", -1234567.25, "-1 234 567,3"},
        {"### ### ##0.##", 12.5, "12,5"},
        {"### ### ##0.##", 12, "12"},
        {"### ### ##0.##", 12.345, "12,35"},
        {"### ### ##0.##", 12.3449, "12,34"},
        {"### ### ##0.##", 1234.565, "1 234,57"},
        {"### ### ##0.##", -0.125, "-0,13"},
        {"### ### ##0.###", 0.0005, "0,001"},
        {"### ### ##0.###", 1234567.1, "1 234 567,1"},
        {"0.#0", 1.5, "1,50"},
        {"0.0#", 1.5, "1,5"},
        {"#.##", 0.5, ",5"},
        {"#.##", 1.999, "2"},
        {"0.", 1.5, "2"},
        {".00", 12.5, "12,50"},
        {"0.0.0", 1.23, "1,23"},
        // zero padding and numbers wider than the picture
        {"00000", 42, "00042"},
        {"00000", 123456, "123456"},
        {"00000", -42, "-00042"},
        {"00", 7, "07"},
        {"00", 123, "123"},
        {"00", 0, "00"},
        {"#######0", 0, "0"},
        {"#######0", 123456789012, "123456789012"},
        {"#######0", -7.5, "-8"},
        {"#", 0, ""},
        {"0.00", 3.14159, "3,14"},
        {"0.00", 0, "0,00"},
        {"0.00", -0.005, "-0,01"},
        {"0.00", 1e15, "1000000000000000,00"},
        {"0.00", 1e18, "1E18"},
        {"0.00", -1e18, "-1E18"},
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"0", 2.5, "3"},
        // sections: positive;negative;zero
        {"0.0;(0.0)", -1.5, "(1,5)"},
        {"0.0;(0.0)", 1.5, "1,5"},
        {"0.0;(0.0);\"nulla\"", 0, "nulla"},
        {"0.0;;\"nulla\"", -1.5, "-1,5"},
        {"0.0;;", -1.5, "-1,5"},
        {"0.0;(0.0)", -0.01, "(0,0)"},
        {"0.0;(0.0);zero", 0.01, "0,0"},
        {";0.0", -2, "2,0"},
        {";0.0", 2, "2"},
        {"0;0;0;0", -3, "3"},
        {"0;-0;\"z\"", -0.4, "-0"},
        // literals
        {"\"Ft \"#0.00", 12.5, "Ft 12,50"},
        {"#0.00 Ft", 12.5, "12,50 Ft"},
        {"#0.00' Ft'", -12.5, "-12,50 Ft"},
        {"\"#;0\"0", 5, "#;05"},
        {"abc", -5, "-abc"},
        {"x0x", -5, "-x5x"},
        {"0.0 kg", 5.25, "5,3 kg"},
        {"0-0", 123, "12-3"},
        {"00-00", 123, "01-23"},
        {"##-##", 123, "1-23"},
        // empty picture: general format
        {"", 1234.5, "1234,5"},
        {"", -2.5, "-2,5"},
        {"", 0, "0"},
        {"", 1e20, "1E20"},
        {"", 0.0000123, "0,0000123"},
        {"", 0.000001, "1E-6"},
        {"", 123456789012345678.0, "1,23456789012346E17"},
        // ',' groups by thousands wherever it stands; other group spacings
        {"#,##0.00", 1234567.891, "1 234 567,89"},
        {"#,##0.00", -1234.5, "-1 234,50"},
        {"0,000", 12, "0 012"},
        {"#,##0", 999, "999"},
        {"# ##0", 123, "123"},
        {"0 000", 5, "0 005"},
        {"00 00", 5, "00 05"},
        {"## ##0.00", -0.5, "-0,50"},
        {"## #### ##0", 1234567, "1234 567"},
        {"## #### ##0", 123456789, "12 3456 789"},
        {"## #### ##0", 1234, "1 234"},
        // scientific
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", -1234.5, "-1,23E+03"},
        {"0.00E-00", 0.00012345, "1,23E-04"},
        {"0.00E+00", 9.999, "1,00E+01"},
        {"0.00E+00", 0, "0,00E+00"},
        {"##0.0E+0", 12345, "123,5E+2"},
        {"0.00e-0", 12345, "1,23e4"},
        {"#0.0E+00", 0.5, "50,0E-02"},
        {"0.00E+000", 6.02e23, "6,02E+023"},
    });
}

// Where our texts part from the classic ones, on purpose.
TEST(FormatFloat, OwnChoices)
{
    expectAll({
        // Even group spacing keeps grouping numbers wider than the picture (money totals pass a billion).
        {"### ### ##0", 12345678901, "12 345 678 901"},
        {"### ### ##0.0", 123456789012.34, "123 456 789 012,3"},
        {"### ### ##0", -999999999999999, "-999 999 999 999 999"},
        {"# ##0", 1234567, "1 234 567"},
        // Rounding works on the fifteen digits a double holds, so typed halves round up.
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"### ### ##0.###", 1234.5655, "1 234,566"},
        {"### ### ##0.0", 999999.95, "1 000 000,0"},
        // No minus in front of a zero; an explicit negative section still shows as written.
        {"0.00", -0.001, "0,00"},
        {"### ### ##0.0", -0.04, "0,0"},
        {"0", -0.4, "0"},
        {"0", -0.0, "0"},
        {"0.0;(0.0)", -0.01, "(0,0)"},
        // '#' decimals stay hidden when the value rounds to zero.
        {"### ### ##0.##", 0.001, "0"},
        {"0.##", -0.001, "0"},
        // An empty negative or zero section falls back to the first one.
        {"0.0;(0.0);", 0, "0,0"},
        {"0.0;", -2, "-2,0"},
    });
    EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<double>::infinity()), "+Inf");
    EXPECT_EQ(FormatFloat("0.0", -std::numeric_limits<double>::infinity()), "-Inf");
    EXPECT_EQ(FormatFloat("0.0", std::nan("")), "Nan");
}

// More pictures than the parse cache holds, used in turn: each call must still use its own.
TEST(FormatFloat, CacheKeepsPicturesApart)
{
    const char *pictures[] = {"0", "0.0", "0.00", "0.000", "00000", "00", "#######0", "### ### ##0",
                              "### ### ##0.0", "### ### ##0.##", "0.0;(0.0)", "#,##0.00"};
    const char *expected[] = {"1235", "1234,6", "1234,57", "1234,568", "01235", "1235", "1235", "1 235",
                              "1 234,6", "1 234,57", "(1234,6)", "1 234,57"};
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(pictures); ++i) {
            const double v = i == 10 ? -1234.5678 : 1234.5678;
            EXPECT_EQ(FormatFloat(pictures[i], v).toStdString(), expected[i]) << pictures[i];
        }
}

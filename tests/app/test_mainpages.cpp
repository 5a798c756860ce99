// Rules of the main window's pages that need no window: filters, row colours, font steps, the
// item picture file and its placement.
#include "app/MainPages.h"
#include "masterdata/Items.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mainpages;

namespace {

// The expected paints below are built from these plain RGB values, so a colour change in MainPages
// shows up here as a mismatch.
const QColor red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255), yellow(255, 255, 0), aqua(0, 255, 255),
    gray(128, 128, 128), silver(192, 192, 192), white(255, 255, 255);
const QColor mint(217, 255, 236), sky(230, 242, 255), rose(255, 236, 236);
// A default-constructed QColor is invalid, so an expectation holding it means the paint gives no
// colour for that field.
const QColor none;

TEST(MainPages, ItemFilterJoinsBaseAndStockPartsWithTheCategoryBound)
{
    EXPECT_EQ(ItemPageFilter(false, "VAS", false).where, "(torolve='N')");
    EXPECT_TRUE(ItemPageFilter(false, "VAS", false).binds.isEmpty());
    EXPECT_EQ(ItemPageFilter(false, {}, true).where, "(torolve='N') and (db>0)");
    const ItemFilter both = ItemPageFilter(true, "O'Neil') or (1=1", true);
    EXPECT_EQ(both.where, "(torolve='N') and (kategoria=?) and (db>0)");
    EXPECT_EQ(both.binds, QVariantList{"O'Neil') or (1=1"});
}

TEST(MainPages, ItemRowColours)
{
    // The three colours are compared one by one, so a failure names the field that differs, and
    // SCOPED_TRACE names the rule.
    struct Case { const char *what; QString code; double db, min; QString fiktiv; RowPaint expected; };
    // The cases fix the precedence. A service item ('I') wins over negative stock and
    // below-minimum. Negative stock wins over below-minimum. Stock equal to the minimum, or zero
    // with no minimum, is unpainted. An empty code gets no paint whatever its other values.
    const QList<Case> cases{
        {"negative stock", "A", -1, 0, "N", {red, none, red}},
        {"negative below minimum", "A", -1, 5, "N", {red, none, red}},
        {"below minimum", "A", 2, 5, "N", {green, mint, yellow}},
        {"zero below minimum", "A", 0, 5, "N", {green, mint, yellow}},
        {"at minimum", "A", 5, 5, "N", {}},
        {"zero without minimum", "A", 0, 0, "N", {}},
        {"service", "A", 3, 0, "I", {blue, sky, aqua}},
        {"service with negative stock", "A", -1, 0, "I", {blue, sky, aqua}},
        {"service below minimum", "A", 1, 5, "I", {blue, sky, aqua}},
        {"empty code", "", -1, 5, "I", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RowPaint p = ItemRowPaint(c.code, c.db, c.min, c.fiktiv);
        EXPECT_EQ(p.text, c.expected.text);
        EXPECT_EQ(p.background, c.expected.background);
        EXPECT_EQ(p.selectedText, c.expected.selectedText);
    }
}

TEST(MainPages, DocumentRowColours)
{
    struct Case { QString type, storno, posted; RowPaint expected; };
    // Storno 'I' wins over the posting state, and an empty flag counts like 'N'. Posted S gets a
    // sky background, posted E and J get mint, and posted B and V get no paint. An empty type gets
    // no paint even when cancelled.
    const QList<Case> cases{
        {"S", "I", "I", {red, rose, red}},      {"B", "I", "N", {red, rose, red}},
        {"S", "N", "N", {gray, none, silver}},  {"B", "", "", {gray, none, silver}},
        {"S", "N", "I", {blue, sky, white}},    {"E", "N", "I", {blue, mint, white}},
        {"J", "N", "I", {blue, mint, white}},   {"B", "N", "I", {}},
        {"V", "N", "I", {}},                    {"", "I", "N", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.type + c.storno + c.posted).toStdString());
        EXPECT_TRUE(DocumentRowPaint(c.type, c.storno, c.posted) == c.expected);
    }
}

TEST(MainPages, FontSizeStaysWithinEightToTen)
{
    // Each triple is {start, after FontSizeUp, after FontSizeDown}. Inside 8..10 a step moves by
    // one and stops at the ends. Outside the range a step moves only toward it: 12 goes down to
    // 11, 6 goes up to 7, and neither moves the other way.
    const QList<QList<int>> cases{{9, 10, 8}, {10, 10, 9}, {8, 9, 8}, {12, 12, 11}, {6, 7, 6}};
    for (const QList<int> &c : cases) {
        EXPECT_EQ(FontSizeUp(c[0]), c[1]) << c[0];
        EXPECT_EQ(FontSizeDown(c[0]), c[2]) << c[0];
    }
}

// The expected name is the code with slash, backslash, colon, star, question mark, NUL and '%'
// percent-encoded. Letters with accents and spaces stay as they are. Encoding '%' as %25 keeps
// "50%" from meeting another code's encoded name. ".." becomes the plain file name "...jpg".
TEST(MainPages, PictureFileNeverLeavesTheKepekFolder)
{
    const QString work = QStringLiteral("/tmp/munka");
    const QString kepek = QDir(work).filePath("Kepek");
    struct Case { QString code; QString file; };
    const QList<Case> cases{
        {"CSAVAR4X40", "CSAVAR4X40.jpg"},
        {"ANYA M8", "ANYA M8.jpg"},
        {"A/B", "A%2FB.jpg"},
        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd.jpg"},
        {"..", "...jpg"},
        {"A\\B", "A%5CB.jpg"},
        {"50%", "50%25.jpg"},
        {"A:B*?", "A%3AB%2A%3F.jpg"},
        {QString("A") + QChar(0) + "B", "A%00B.jpg"},
        {"ÁRVÍZ", "ÁRVÍZ.jpg"},
    };
    QStringList seen;
    for (const Case &c : cases) {
        const QString path = masterdata::ItemPicturePath(work, c.code);
        EXPECT_EQ(path, kepek + "/" + c.file) << c.code.toStdString();
        // After cleaning, the parent must still be Kepek, so no code can climb out through ".." or
        // a separator.
        EXPECT_EQ(QFileInfo(QDir::cleanPath(path)).absolutePath(), kepek) << c.code.toStdString();
        // No two codes may share a picture file.
        EXPECT_FALSE(seen.contains(path));
        seen << path;
    }
    EXPECT_EQ(masterdata::ItemPicturePath(work, {}), QString());
}

TEST(MainPages, PictureIsCentredUnscaledWhenSmallerElseScaledToFit)
{
    const QSize box(132, 75);
    // A picture that fits is centred unscaled, with the halved offset truncated: (132-100)/2=16,
    // and (75-50)/2=12.5 gives 12.
    EXPECT_EQ(masterdata::PictureRect(box, {100, 50}), QRect(16, 12, 100, 50));
    // The scaled side rounds 37.5 up to 38, while the offset (75-38)/2=18.5 truncates to 18.
    EXPECT_EQ(masterdata::PictureRect(box, {264, 75}), QRect(0, 18, 132, 38));     // wider: ratio 0.5
    EXPECT_EQ(masterdata::PictureRect(box, {160, 160}), QRect(28, 0, 75, 75));     // taller: ratio 75/160
    EXPECT_EQ(masterdata::PictureRect(box, {132, 40}), QRect(0, 17, 132, 40));     // as wide as the box: scaled by 1
    EXPECT_EQ(masterdata::PictureRect(box, {50, 300}), QRect(59, 0, 13, 75));      // 12.5 rounds up
    // A zero-sized picture gives a null QRect, not a rectangle at the box's centre.
    EXPECT_EQ(masterdata::PictureRect(box, {0, 0}), QRect());
}

} // namespace

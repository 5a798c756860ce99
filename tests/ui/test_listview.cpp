// The shared list: lazy reading, positions in a total order, searching, the keyboard scheme,
// title-click sorting with the key colour, the record counter and the column shares.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "listmodel/ListCounter.h"
#include "masterdata/ui/ItemPicker.h"
#include "store/Settings.h"
#include "store/Collation.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTableView>
#include <QThread>
#include <tuple>

using testsupport::onModal;
using testsupport::press;

namespace {

void insertItem(const QString &code, const QString &name, double db = 0, const QVariant &polc = {})
{
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, polc) "
            "VALUES (?, ?, 'K', 'db', 0, 0, 0, ?, 'N', ?)",
            {code, name, db, polc});
}

// Generated items: names repeat (ties broken by the code), every third shelf is empty (NULL).
void insertItems(int n, const QString &torolve = QStringLiteral("N"))
{
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, polc) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT 'C' || SUBSTR(CAST(100000 + i AS TEXT), 2), CASE i % 4 WHEN 0 THEN 'alma ' WHEN 1 THEN 'Alma ' WHEN 2 THEN 'körte ' ELSE 'Barack ' END || (i % 37), "
            "'K', 'db', 0, 0, 0, (i * 7) % 23 - 5, ?, CASE WHEN i % 3 = 0 THEN NULL ELSE 'P' || (i % 11) END FROM n",
            {n, torolve});
}

QList<ListColumn> itemColumns()
{
    return {{.field = "cikkszam", .heading = "cikkszám", .share = 20},
            {.field = "cikkszam_nev", .heading = "megnevezés", .share = 30},
            {.field = "polc", .heading = "polc", .share = 10},
            {.field = "db", .heading = "menny.", .share = 10, .kind = ColumnKind::Quantity},
            {.field = "kategoria_nev", .heading = "kategória", .share = 30,
             .expr = "SELECT kategoria_nev FROM kategoria k WHERE k.kategoria = cikkszam.kategoria"}};
}

ListConfig itemConfig(const QString &sortField = "cikkszam_nev")
{
    ListConfig c;
    c.source.table = "cikkszam";
    c.source.filter = "torolve = ?";
    c.source.binds = {"N"};
    c.columns = itemColumns();
    c.margin = 40;
    c.sortField = sortField;
    return c;
}

// The items by code as a main page lists them: counted once the typing pauses.
ListConfig countedLaterConfig()
{
    ListConfig c = itemConfig("cikkszam");
    c.counter = CounterStyle::Main;
    c.countLater = true;
    return c;
}

void type(QWidget *w, const QString &text)
{
    for (QChar c : text) press(w, c.toUpper().unicode(), QString(c));
}

QWidget *focused(const ListView &v) { return v.window()->focusWidget(); }

class ListTest : public testsupport::DbTest {
protected:
    ScriptedInteraction user;
};

TEST_F(ListTest, CountsAllRowsButReadsOnlyTheBlocksShown)
{
    insertItems(5000);
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve) "
            "VALUES ('TOROLT', 'x', 'K', 'db', 0, 0, 0, 0, 'I')");
    SqlListModel m({.table = "cikkszam", .filter = "torolve = ?", .binds = {"N"}}, itemColumns());
    ASSERT_TRUE(m.setOrder("cikkszam_nev"));
    m.refresh();
    EXPECT_EQ(m.rowCount(), 5000);
    EXPECT_EQ(m.blockReads(), 0);
    EXPECT_EQ(m.index(4999, 1).data().toString().isEmpty(), false);
    EXPECT_EQ(m.blockReads(), 1);
    EXPECT_EQ(m.cachedRowCount(), 200);
    m.index(0, 0).data();
    m.index(10, 0).data();
    EXPECT_EQ(m.blockReads(), 2);
    EXPECT_LE(m.cachedRowCount(), 400);

    // The lookup column reads through its expression.
    ExecSql("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES ('K', 'Kellékek')");
    m.refresh();
    EXPECT_EQ(m.value(0, "kategoria_nev").toString(), "Kellékek");

    // refresh sees rows written since and forgets what it had read.
    insertItem("ZZZ", "új");
    m.refresh();
    EXPECT_EQ(m.rowCount(), 5001);
    EXPECT_EQ(m.cachedRowCount(), 0);
    EXPECT_EQ(m.blockReads(), 3);
}

// Every row's position computed from its key agrees with where the block read put it, in each
// direction, for text with ties and case variants, a text with empty values and a number.
TEST_F(ListTest, PositionsOfKeysMatchTheOrderRead)
{
    insertItems(700);
    SqlListModel m({.table = "cikkszam", .filter = "torolve = ?", .binds = {"N"}}, itemColumns());
    m.setBlockSize(64);
    const QList<QPair<QString, bool>> orders{{"cikkszam", false}, {"cikkszam_nev", false}, {"cikkszam_nev", true},
                                             {"polc", false},     {"polc", true},          {"db", true}};
    for (const auto &[field, desc] : orders) {
        SCOPED_TRACE((field + (desc ? " desc" : "")).toStdString());
        ASSERT_TRUE(m.setOrder(field, desc));
        m.refresh();
        ASSERT_EQ(m.rowCount(), 700);
        QVariant previous;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QVariant key = m.keyOfRow(r);
            ASSERT_EQ(m.rowOfKey(key), r) << key.toString().toStdString();
            if (field == "cikkszam_nev" && r > 0) {
                const int c = QString::compare(previous.toString(), m.value(r, field).toString(), Qt::CaseInsensitive);
                ASSERT_TRUE(desc ? c >= 0 : c <= 0);
            }
            previous = m.value(r, field);
        }
    }
    EXPECT_EQ(m.rowOfKey("NINCS"), -1);
    EXPECT_FALSE(m.setOrder("nincs_ilyen"));
    EXPECT_EQ(m.sortField(), "db");

    // A key of two fields (document lines).
    ExecSql("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "SELECT i % 7, i, 'C' || (i % 13) FROM n");
    SqlListModel lines({.table = "mozgas_sorok"}, {{.field = "cikkszam"}});
    lines.setBlockSize(32);
    ASSERT_TRUE(lines.setOrder("cikkszam", true));
    lines.refresh();
    for (int r = 0; r < lines.rowCount(); ++r) ASSERT_EQ(lines.rowOfKey(lines.keyOfRow(r)), r);
    EXPECT_EQ(lines.rowOfKey(QVariantList{3, 999}), -1);
}

// Names are in Hungarian order (ábécé before Ábel: b, é, c before b, e, l), so the first name
// beginning with "á" is ábécé ascending and Ábel descending.
TEST_F(ListTest, PrefixSearchIgnoresCaseIncludingAccentedCapitals)
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"1", "alma"}, {"2", "ALMAFA"}, {"3", "Almás pite"},
                                                                  {"4", "banán"}, {"5", "Ábel"}, {"6", "ábécé"},
                                                                  {"7", "körte"}, {"8", "ŐSZI"}})
        insertItem(code, name);
    SqlListModel m({.table = "cikkszam"}, itemColumns());
    struct Case { QString text; bool desc; QString expected; };
    const QList<Case> cases{
        {"alm", false, "alma"},      {"ALM", false, "alma"},     {"almá", false, "Almás pite"}, {"ALMÁS", false, "Almás pite"},
        {"á", false, "ábécé"},       {"ábé", false, "ábécé"},    {"ő", false, "ŐSZI"},          {"őszi", false, "ŐSZI"},
        {"alm", true, "Almás pite"}, {"ALMAF", true, "ALMAFA"}, {"á", true, "Ábel"},           {"x", false, ""},
        {"almx", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.text + (c.desc ? " desc" : "")).toStdString());
        ASSERT_TRUE(m.setOrder("cikkszam_nev", c.desc));
        m.refresh();
        const int row = m.locatePrefix(c.text);
        EXPECT_EQ(row < 0 ? QString() : m.value(row, "cikkszam_nev").toString(), c.expected);
    }
}

TEST_F(ListTest, NumbersAndDatesAreSearchedByTheirText)
{
    for (const auto &[id, datum, ar] : QList<std::tuple<int, QString, double>>{
             {5, "2021-02-28", 15}, {7, "2021-03-01", 1.5}, {8, "2020-12-31", 2}, {70, "2021-03-15", 150}, {712, "2022-01-01", 7}})
        ExecSql("INSERT INTO mozgas (mozgas, prntip, datum, ar) VALUES (?, 'S', ?, ?)", {id, datum, ar});
    SqlListModel m({.table = "mozgas"}, {{.field = "mozgas", .kind = ColumnKind::Integer}, {.field = "datum", .kind = ColumnKind::Date}});
    struct Case { QString field; bool desc; QString text; int expectedId; };
    const QList<Case> cases{
        {"mozgas", true, "7", 712}, {"mozgas", false, "7", 7},     {"mozgas", false, "71", 712}, {"mozgas", false, "0", -1},
        {"mozgas", true, "9", -1},  {"datum", false, "2021.03", 7}, {"datum", true, "2021.03", 70}, {"datum", false, "2021.04", -1},
        {"ar", false, "1,5", 7},    {"ar", false, "15", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.field + (c.desc ? " desc " : " ") + c.text).toStdString());
        ASSERT_TRUE(m.setOrder(c.field, c.desc));
        m.refresh();
        const int row = m.locatePrefix(c.text);
        EXPECT_EQ(row < 0 ? -1 : m.keyOfRow(row).toInt(), c.expectedId);
    }
}

TEST_F(ListTest, FilterAndSearchTakeQuotesAndWildcardsLiterally)
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"1", "O'Brien"}, {"2", "10 Kft"}, {"3", "10% Kft"},
                                                                  {"4", "a1b"}, {"5", "a_b"}, {"6", "x'; DROP TABLE cikkszam; --"}})
        insertItem(code, name);
    SqlListModel m({.table = "cikkszam"}, itemColumns());
    m.setOrder("cikkszam_nev");
    m.setFilter("cikkszam_nev = ?", {"O'Brien"});
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.keyOfRow(0), "1");
    m.setFilter("cikkszam_nev LIKE ? ESCAPE '\\'", {store::likeEscape("10%") + "%"});
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.keyOfRow(0), "3");
    m.setFilter("cikkszam_nev LIKE ? ESCAPE '\\'", {"%" + store::likeEscape("_") + "%"});
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.keyOfRow(0), "5");

    m.setFilter({});
    ASSERT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.keyOfRow(m.locatePrefix("10%")), "3");
    EXPECT_EQ(m.keyOfRow(m.locatePrefix("a_")), "5");
    EXPECT_EQ(m.keyOfRow(m.locatePrefix("x'; drop")), "6");
    EXPECT_EQ(m.keyOfRow(m.locateExact("cikkszam_nev", "O'Brien")), "1");
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM cikkszam", 0), 6);

    // A filter or a column the store refuses fails at once; the list stays as it was.
    SqlListModel wrong({.table = "cikkszam"}, {{.field = "nincs_ilyen"}});
    EXPECT_THROW(wrong.refresh(), DbError);
    EXPECT_THROW(m.setFilter("nincs_ilyen = ?", {1}), DbError);
    EXPECT_EQ(m.rowCount(), 6);
}

TEST_F(ListTest, TypingMovesToTheFirstMatchAndANonMatchLeavesTheList)
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"A1", "alma"}, {"A2", "Abroncs"}, {"B1", "banán"},
                                                                  {"B2", "Barack"}, {"K1", "körte"}})
        insertItem(code, name);
    ListView v(itemConfig());
    type(v.searchBox(), "ba");
    EXPECT_EQ(v.currentKey(), "B1");
    type(v.searchBox(), "r");
    EXPECT_EQ(v.currentKey(), "B2");
    type(v.searchBox(), "x");
    EXPECT_EQ(v.currentKey(), "B2");
    EXPECT_EQ(v.searchBox()->text(), "barx");
    v.searchBox()->setText("AB");
    EXPECT_EQ(v.currentKey(), "A2");
}

// Keys that queue up (a scanner, a busy machine) are searched once, after the last of them, and
// the list ends where typing them one at a time ends, a burst whose last letters match nothing
// too; keys handled one at a time still move the list at every letter.
TEST_F(ListTest, QueuedKeysAreSearchedOnceAndEndWhereTypingOneByOneEnds)
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"A1", "alma"}, {"A2", "Abroncs"}, {"B1", "banán"},
                                                                  {"B2", "Barack"}, {"K1", "körte"}})
        insertItem(code, name);
    ListView v(itemConfig());
    auto post = [&](const QString &keys) {
        for (QChar c : keys)
            QApplication::postEvent(v.searchBox(), new QKeyEvent(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c)));
    };
    auto shownKey = [&] { return v.model()->keyOfRow(v.grid()->currentIndex().row()).toString(); };
    // The keys, then the search queued behind them.
    auto handle = [] { for (int i = 0; i < 2; ++i) QApplication::processEvents(); };
    // searches: one per burst, and one more per text tried back from a last text without a match
    // (0: not counted)
    struct Case { QString burst; QString key; int searches; };
    for (const Case &k : QList<Case>{{"barack", "B2", 1}, {"barx", "B2", 2}, {"alm", "A1", 1}, {"kö", "K1", 1}, {"xyz", "A2", 0}}) {
        SCOPED_TRACE(k.burst.toStdString());
        v.searchBox()->clear();
        v.setCurrentRow(0);
        const int reads = v.model()->blockReads();
        post(k.burst);
        handle();
        EXPECT_EQ(v.searchBox()->text(), k.burst);
        EXPECT_EQ(shownKey(), k.key);
        if (k.searches > 0) EXPECT_LE(v.model()->blockReads() - reads, k.searches);
    }

    v.searchBox()->clear();
    for (const auto &[key, expected] : QList<QPair<QString, QString>>{{"b", "B1"}, {"a", "B1"}, {"r", "B2"}}) {
        post(key);
        handle();
        EXPECT_EQ(shownKey(), expected) << v.searchBox()->text().toStdString();
    }
}

TEST_F(ListTest, BarcodeModeFindsTheExactCodeOnEnterOnly)
{
    insertItem("abc123", "kicsi");
    insertItem("ABC123", "nagy");
    insertItem("ABC1234", "hosszabb");
    insertItem("000", "első");
    ListConfig c = itemConfig("cikkszam");
    ListView v(c);
    v.setSearchMode(SearchMode::Barcode);
    ASSERT_EQ(v.currentKey(), "000");

    type(v.searchBox(), "ABC123");
    EXPECT_EQ(v.currentKey(), "000"); // typing alone searches nothing
    press(v.searchBox(), Qt::Key_Return, "\r");
    press(v.searchBox(), Qt::Key_J, "\n", Qt::ControlModifier); // the reader's line feed
    EXPECT_EQ(v.currentKey(), "ABC123");
    EXPECT_EQ(v.searchBox()->text(), "ABC123");

    v.searchBox()->setText("abc12");
    press(v.searchBox(), Qt::Key_Enter, "\r");
    EXPECT_EQ(v.currentKey(), "ABC123"); // only a prefix: the list stays
    v.searchBox()->setText("abc123\r\n");
    EXPECT_EQ(v.searchBox()->text(), "abc123");
    press(v.searchBox(), Qt::Key_Return, "\r");
    EXPECT_EQ(v.currentKey(), "abc123");
}

TEST_F(ListTest, CharactersTypedInTheGridRestartTheSearch)
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"1", "7-es csavar"}, {"2", "körte"}, {"3", "Őszibarack"},
                                                                  {"4", "égő"}, {"5", "alma"}})
        insertItem(code, name);
    struct Case { int key; QString text; QString box; QString row; };
    const QList<Case> cases{
        {Qt::Key_K, "K", "k", "2"},        {Qt::Key_7, "7", "7", "1"}, {0, "ő", "ő", "3"}, {0, "É", "é", "4"},
        {Qt::Key_Minus, "-", "", "5"},     {0, "ä", "", "5"},          {0, "?", "", "5"},  {Qt::Key_Space, " ", "", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ListView v(itemConfig());
        v.grid()->setFocus();
        v.setCurrentRow(v.model()->rowOfKey("5"));
        press(v.grid(), c.key, c.text);
        EXPECT_EQ(v.searchBox()->text(), c.box);
        EXPECT_EQ(focused(v), c.box.isEmpty() ? static_cast<QWidget *>(v.grid()) : v.searchBox());
        EXPECT_EQ(v.currentKey(), c.row);
    }
}

TEST_F(ListTest, KeysLeaveTheBoxForTheGridAndCommandsAreSignalled)
{
    insertItem("1", "alma");
    ListConfig c = itemConfig();
    c.boxToGridKeys = {Qt::Key_Down};
    c.enterInBoxToGrid = true;
    ListView v(c);
    int news = 0, edits = 0, deletes = 0, accepts = 0, closes = 0;
    QObject::connect(&v, &ListView::newRequested, [&] { ++news; });
    QObject::connect(&v, &ListView::editRequested, [&] { ++edits; });
    QObject::connect(&v, &ListView::deleteRequested, [&] { ++deletes; });
    QObject::connect(&v, &ListView::acceptRequested, [&] { ++accepts; });
    QObject::connect(&v, &ListView::closeRequested, [&] { ++closes; });

    v.searchBox()->setFocus();
    press(v.searchBox(), Qt::Key_Up);
    EXPECT_EQ(focused(v), v.searchBox());
    press(v.searchBox(), Qt::Key_Down);
    EXPECT_EQ(focused(v), v.grid());
    v.searchBox()->setFocus();
    press(v.searchBox(), Qt::Key_Return, "\r");
    EXPECT_EQ(focused(v), v.grid());
    EXPECT_EQ(accepts, 0);

    press(v.grid(), Qt::Key_Insert);
    press(v.grid(), Qt::Key_F2);
    press(v.grid(), Qt::Key_Delete);
    press(v.grid(), Qt::Key_Delete, {}, Qt::ControlModifier);
    press(v.grid(), Qt::Key_Return, "\r");
    press(v.grid(), Qt::Key_Escape);
    EXPECT_EQ((QList<int>{news, edits, deletes, accepts, closes}), (QList<int>{1, 1, 1, 1, 1}));
}

// A window's action keys reach the action from the search box, also those the box would take for
// its own editing (Ctrl+A selects all in every scheme, Ctrl+E ends the line on X11); a disabled
// action leaves the key to the box.
TEST_F(ListTest, WindowActionKeysWinOverTheSearchBoxEditingKeys)
{
    QWidget window;
    auto *v = new ListView(itemConfig(), &window);
    int fired = 0;
    for (const char *k : {"Ctrl+A", "Ctrl+E"}) {
        auto *own = new QAction(&window);
        own->setShortcut(QKeySequence(QLatin1String(k)));
        QObject::connect(own, &QAction::triggered, [&] { ++fired; });
        window.addAction(own);
    }
    window.show();
    QApplication::setActiveWindow(&window);
    v->searchBox()->setFocus();
    v->searchBox()->setText("alma");
    v->searchBox()->setCursorPosition(1);

    auto shortcut = [&](int key) { return testsupport::sendShortcut(v->searchBox(), key, Qt::ControlModifier); };
    EXPECT_TRUE(shortcut(Qt::Key_A));
    EXPECT_TRUE(shortcut(Qt::Key_E));
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(v->searchBox()->hasSelectedText());
    EXPECT_EQ(v->searchBox()->cursorPosition(), 1);

    window.actions().first()->setEnabled(false);
    EXPECT_FALSE(shortcut(Qt::Key_A)); // the box takes it
    press(v->searchBox(), Qt::Key_A, {}, Qt::ControlModifier);
    EXPECT_EQ(v->searchBox()->selectedText(), "alma");
    EXPECT_EQ(fired, 2);
}

TEST_F(ListTest, TitleClickSortsPaintsTheKeyColourAndRefusesLookups)
{
    insertItem("A", "zebra", 5);
    insertItem("B", "alma", 1);
    insertItem("C", "Mangó", 3);
    ListConfig c = itemConfig("cikkszam");
    ListView v(c);
    v.model()->setColourRule([](const SqlListModel::Row &r) {
        RowColours rc;
        if (r.value("db").toDouble() < 2) rc.background = QColor(217, 255, 236);
        return rc;
    });
    v.setCurrentRow(v.model()->rowOfKey("C"));
    v.searchBox()->setText("c");
    v.grid()->setFocus();

    emit v.grid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(v.searchBox()->selectedText(), "c"); // the next letter replaces the old order's text
    EXPECT_EQ(v.model()->sortField(), "cikkszam_nev");
    EXPECT_EQ(v.model()->keyOfRow(0), "B");
    EXPECT_EQ(v.currentKey(), "C"); // stays on its row
    EXPECT_EQ(focused(v), v.searchBox());
    const int almaRow = v.model()->rowOfKey("B");
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < v.model()->columnCount(); ++col) {
            const QVariant bg = v.model()->index(row, col).data(Qt::BackgroundRole);
            if (col == 1) EXPECT_EQ(bg.value<QColor>(), QColor(255, 255, 185));
            else if (row == almaRow) EXPECT_EQ(bg.value<QColor>(), QColor(217, 255, 236));
            else EXPECT_FALSE(bg.isValid());
        }
    type(v.searchBox(), "m");
    EXPECT_EQ(v.currentKey(), "C");

    emit v.grid()->horizontalHeader()->sectionClicked(4); // a lookup column
    EXPECT_EQ(user.texts("error"), QStringList{"Erre a mezőre nem lehet sorbarendezni"});
    EXPECT_EQ(v.model()->sortField(), "cikkszam_nev");
    EXPECT_EQ(v.model()->keyColumn(), 1);
}

TEST_F(ListTest, SearchWaitsForTheFirstTitleClickWhenConfigured)
{
    insertItem("1", "S00002");
    insertItem("2", "S00001");
    ListConfig c = itemConfig("cikkszam");
    c.sortDescending = true;
    c.searchBeforeFirstSort = false;
    c.focusBoxAfterSort = false;
    c.normalizeSearch = [](const QString &t) { return t.toUpper(); };
    ListView v(c);
    EXPECT_EQ(v.currentKey(), "2");
    EXPECT_EQ(v.model()->keyColumn(), 0);
    v.grid()->setFocus();
    press(v.grid(), Qt::Key_S, "s");
    EXPECT_EQ(v.searchBox()->text(), "S");
    type(v.searchBox(), "00001");
    EXPECT_EQ(v.currentKey(), "2"); // no sort field yet: nothing moves
    v.grid()->setFocus();
    v.sortByColumn(1);
    EXPECT_EQ(focused(v), v.grid());
    v.searchBox()->setText("s00002");
    EXPECT_EQ(v.searchBox()->text(), "S00002");
    EXPECT_EQ(v.currentKey(), "1");
}

// Lets the window run until the current row has its counted place.
void waitForPlace(ListView &v)
{
    for (int waited = 0; (!v.model()->positionKnown(v.currentRow()) || v.model()->countPending()) && waited < 5000; waited += 5) {
        QThread::msleep(5);
        QApplication::processEvents();
    }
}

// A list longer than those counted at once, in code order, with the main window's counter.
ListConfig longCountedList()
{
    insertItems(SqlListModel::kExactUpTo + 3000);
    ListConfig c = itemConfig("cikkszam");
    c.counter = CounterStyle::Main;
    return c;
}

// A long list shows the found row with its neighbours at once and counts its place when the
// typing pauses: until then the counter waits instead of showing a wrong number; afterwards the
// row, its neighbours and its number are those of a list that counted at once.
TEST_F(ListTest, LongListsShowTheFoundRowFirstAndCountItsPlaceAfter)
{
    const ListConfig c = longCountedList();
    ListView v(c);
    SqlListModel exact(c.source, c.columns);
    struct Case { int column; QString text; };
    const QList<Case> cases{{0, "C025"}, {0, "c0450"}, {0, "C00003"}, {0, "C04999"}, {1, "körte 3"}, {1, "Barack 1"}, {1, "alma 20"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        if (v.model()->sortField() != c.columns[k.column].field) {
            ASSERT_TRUE(v.sortByColumn(k.column));
            v.model()->resolvePositions();
        }
        ASSERT_TRUE(exact.setOrder(v.model()->sortField()));
        exact.refresh();
        const int expected = exact.locatePrefix(k.text);
        ASSERT_GE(expected, 0);
        v.searchBox()->setText(k.text);
        const int shown = v.currentRow();
        EXPECT_EQ(v.currentKey(), exact.keyOfRow(expected));
        EXPECT_EQ(v.model()->keyOfRow(shown + 1), exact.keyOfRow(expected + 1));
        EXPECT_EQ(v.model()->keyOfRow(shown - 1), exact.keyOfRow(expected - 1));
        if (shown != expected) EXPECT_EQ(v.counterText(), QString::number(exact.rowCount()) + " / …");
        waitForPlace(v); // the count runs once the typing pauses
        EXPECT_EQ(v.currentRow(), expected);
        EXPECT_EQ(v.currentKey(), exact.keyOfRow(expected));
        EXPECT_EQ(v.counterText(), QStringLiteral("%1 / %2").arg(exact.rowCount()).arg(expected + 1));
        EXPECT_EQ(v.model()->keyOfRow(0), exact.keyOfRow(0));
        EXPECT_EQ(v.model()->keyOfRow(exact.rowCount() - 1), exact.keyOfRow(exact.rowCount() - 1));
    }
    // The title click keeps the current item, in its place in the new order.
    const QVariant key = v.currentKey();
    ASSERT_TRUE(v.sortByColumn(0));
    EXPECT_EQ(v.currentKey(), key);
    v.model()->resolvePositions();
    ASSERT_TRUE(exact.setOrder("cikkszam"));
    exact.refresh();
    EXPECT_EQ(v.currentRow(), exact.rowOfKey(key));
}

// A long list of a window that counts later shows its first rows at once; the counter waits for
// the length instead of showing a wrong one, and afterwards the rows, the length and a search
// agree with a list that counted at once.
TEST_F(ListTest, LongListsShowTheFirstRowsBeforeTheLengthIsCounted)
{
    const int n = SqlListModel::kExactUpTo + 1500;
    insertItems(n);
    const ListConfig c = countedLaterConfig();
    ListView v(c);
    v.resize(600, 400);
    v.show();
    QApplication::processEvents();
    SqlListModel exact(c.source, c.columns);
    ASSERT_TRUE(exact.setOrder("cikkszam"));
    exact.refresh();
    ASSERT_EQ(exact.rowCount(), n);

    EXPECT_FALSE(v.model()->countKnown());
    EXPECT_GT(v.model()->rowCount(), 0);
    EXPECT_LE(v.model()->rowCount(), n);
    EXPECT_EQ(v.counterText(), "… / 1");
    EXPECT_EQ(v.currentKey(), exact.keyOfRow(0));
    for (int waited = 0; !v.model()->countKnown() && waited < 2000; waited += 5) {
        QThread::msleep(5);
        QApplication::processEvents();
    }
    EXPECT_EQ(v.model()->rowCount(), n);
    EXPECT_EQ(v.counterText(), QStringLiteral("%1 / 1").arg(n));
    EXPECT_EQ(v.model()->keyOfRow(n - 1), exact.keyOfRow(n - 1));

    // Read again with the current row far down: found before the length and the place are known.
    v.setCurrentRow(n - 10);
    v.refresh();
    EXPECT_EQ(v.currentKey(), exact.keyOfRow(n - 10));
    EXPECT_EQ(v.counterText(), "… / …");
    v.searchBox()->setText("C0300");
    EXPECT_EQ(v.currentKey(), "C03000");
    EXPECT_EQ(v.model()->exactRowCount(), n);
    v.model()->resolvePositions();
    EXPECT_EQ(v.currentRow(), exact.rowOfKey("C03000"));
    EXPECT_EQ(v.counterText(), QStringLiteral("%1 / %2").arg(n).arg(exact.rowOfKey("C03000") + 1));
}

// A list filtered anew from its first row, as a picker's filter typed letter by letter: one read
// shows it, and a short list is then whole, so its length and its rows' places need no statement.
TEST_F(ListTest, AListFilteredFromItsFirstRowIsReadOnceAndAShortOneIsWhole)
{
    insertItems(3000);
    const ListConfig c = countedLaterConfig();
    ListView v(c);
    v.resize(600, 400);
    v.show();
    QApplication::processEvents();
    v.setCurrentRow(40);

    // "Barack 5": every 148th item from the 79th, 20 of them.
    int reads = v.model()->blockReads();
    v.setFilterFromFirstRow("torolve = ? AND cikkszam_nev LIKE ?", {"N", "Barack 5%"});
    EXPECT_EQ(v.model()->blockReads(), reads + 1);
    EXPECT_TRUE(v.model()->countKnown());
    EXPECT_EQ(v.counterText(), "20 / 1");
    EXPECT_EQ(v.currentKey(), "C00079");
    reads = v.model()->blockReads();
    EXPECT_EQ(v.model()->rowOfKey("C00227"), 1);
    EXPECT_EQ(v.model()->rowOfKey("C00040"), -1);
    EXPECT_EQ(v.model()->keyOfRow(19), "C02891");
    EXPECT_EQ(v.model()->blockReads(), reads);

    // A long one shows its first screen and is counted when the typing pauses; the rows below
    // the screen follow where they belong.
    v.setCurrentRow(15);
    reads = v.model()->blockReads();
    v.setFilterFromFirstRow("torolve = ? AND polc IS NULL", {"N"});
    EXPECT_EQ(v.model()->blockReads(), reads + 1);
    EXPECT_FALSE(v.model()->countKnown());
    EXPECT_EQ(v.currentKey(), "C00003");
    EXPECT_EQ(v.model()->exactRowCount(), 1000);
    EXPECT_EQ(v.model()->keyOfRow(SqlListModel::kFirstRows - 1), "C00192");
    EXPECT_EQ(v.model()->keyOfRow(SqlListModel::kFirstRows), "C00195");
    EXPECT_EQ(v.model()->keyOfRow(999), "C03000");
}

// The condition a list reads its rows by: on the server, a filter read through its index is held
// in the FROM clause, its rows read first and sorted after.
static QString readCondition(const ListView &v)
{
    const ListSource &s = v.model()->source();
    if (!s.filter.isEmpty()) return s.filter;
    static const QRegularExpression fenced(QStringLiteral("^\\(SELECT \\* FROM \\w+ WHERE (.*) OFFSET 0\\) AS \\w+$"));
    return fenced.match(s.from).captured(1);
}

// A filter the list's order meets at once is walked; one it does not meet within the walk's
// budget is read through the index the filter offers, and the list keeps that filter for its
// later reads. A text holding one the index narrowed the list for asks it at once.
TEST_F(ListTest, AFilterItsOrderMeetsSoonIsWalkedAndARareOneIsReadThroughItsIndex)
{
    insertItems(8000);
    ListView v(countedLaterConfig());
    int asked = 0;
    bool narrows = true;
    // Stands in for an index: the rows it finds are told apart from the walk's by their polc.
    const QString byIndex = "torolve = ? AND cikkszam IN ('C07998', 'C07999', 'C08000')";
    const auto read = [&](QString &where, QVariantList &binds, bool) {
        ++asked;
        if (!narrows) return false;
        where = byIndex;
        binds = {"N"};
        return true;
    };
    const SqlListModel::Narrowing index{read, "ab"};
    const QString common = "torolve = ? AND polc IS NULL";
    // A condition no index of the list's order serves, met only at its end.
    const QString rare = "torolve = ? AND CAST(SUBSTR(cikkszam, 2) AS INTEGER) * 1.0 / 2 >= 3998.5";

    v.setFilterFromFirstRow(common, {"N"}, index);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(v.currentKey(), "C00003");

    v.setFilterFromFirstRow(rare, {"N"}, index);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readCondition(v), byIndex);
    EXPECT_TRUE(v.model()->countKnown());
    EXPECT_EQ(v.counterText(), "3 / 1");
    EXPECT_EQ(v.currentKey(), "C07998");

    v.setFilterFromFirstRow(common, {"N"}, {read, "AbC"});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readCondition(v), byIndex);
    v.setFilterFromFirstRow(common, {"N"}, {read, "xy"});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(v.model()->source().filter, common);

    // An index that would not narrow leaves the walk to finish.
    narrows = false;
    v.setFilterFromFirstRow(rare, {"N"}, {read, "z"});
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(v.model()->source().filter, rare);
    EXPECT_EQ(v.model()->exactRowCount(), 4);
    EXPECT_EQ(v.currentKey(), "C07997");

    // Descending, the walk starts from the other end.
    narrows = true;
    ASSERT_TRUE(v.model()->setOrder("cikkszam", true));
    v.setFilterFromFirstRow("torolve = ? AND CAST(SUBSTR(cikkszam, 2) AS INTEGER) > 7900", {"N"}, {read, "q"});
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(v.currentKey(), "C08000");
    v.setFilterFromFirstRow("torolve = ? AND CAST(SUBSTR(cikkszam, 2) AS INTEGER) * 1.0 / 2 <= 1.5", {"N"}, {read, "w"});
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(readCondition(v), byIndex);
}

// A walk stopped short of its screen goes on from its last row to the whole screen, unbounded,
// rather than leaving a short list with a wrong count, where the index would not narrow the filter;
// it stops there, and the rows below and the count follow.
TEST_F(ListTest, AWalkStoppedShortOfItsScreenGoesOnToTheScreenAndTheRestFollows)
{
    insertItems(8000);
    ListView v(countedLaterConfig());
    int asked = 0;
    const auto read = [&](QString &, QVariantList &, bool) { return ++asked, false; };
    // The first rows and the last 60: a tenth of a millisecond a row on the file, so its walk is
    // stopped within the first few hundred; the server's within its first 1 500 rows, read for a
    // screenful. The index is asked about a text met in less than a screen (on the file also in a
    // quarter of its limit); on the server not about one met in half the screen.
    const bool server = testsupport::onServer();
    const QString slow = server ? "TRUE" : "length(replace(hex(zeroblob(3000)), '0', 'ab')) > 0";
    const int screen = SqlListModel::kScreenRowsAtLeast + 1;
    for (const int first : {10, 20, 40}) {
        asked = 0;
        v.setFilterFromFirstRow(QStringLiteral("torolve = ? AND %1 AND (CAST(SUBSTR(cikkszam, 2) AS INTEGER) <= %2 OR "
                                               "CAST(SUBSTR(cikkszam, 2) AS INTEGER) > 7940)")
                                    .arg(slow)
                                    .arg(first),
                                {"N"}, {read, QStringLiteral("abc%1").arg(first)});
        EXPECT_EQ(asked, server && first * 2 >= screen ? 0 : 1) << first;
        EXPECT_EQ(v.currentKey(), "C00001");
        EXPECT_FALSE(v.model()->countKnown());
        // A screenful is read, not the run of 60 far down: the rest follows as the grid scrolls.
        EXPECT_EQ(v.model()->rowCount(), server ? screen : std::max(first, screen)) << first;
        EXPECT_EQ(v.model()->exactRowCount(), first + 60);
        QStringList keys, expected;
        for (int r = 0; r < first + 60; ++r) {
            keys << v.model()->keyOfRow(r).toString();
            expected << QStringLiteral("C%1").arg(r < first ? r + 1 : 7941 + r - first, 5, 10, QChar(u'0'));
        }
        EXPECT_EQ(keys, expected) << first;
    }
}

// On the server the item picker's filter walks its code order through an index holding the
// columns it shows and its code and name uppercased, and reads no row of the table (a walked row
// costs a third); a rare text is read through its trigram index all the same.
TEST_F(ListTest, OnTheServerThePickersFilterWalksAnIndexAlone)
{
    if (!testsupport::onServer()) GTEST_SKIP() << "the server's index-only reads";
    insertItems(4000);
    // Every page visible to all, as after a copy or an import; vacuumed again while another session
    // (the server's own analyser, busy after the suites before) still held the new rows back.
    for (int tries = 0; tries < 100; ++tries) {
        ExecSql("VACUUM ANALYZE cikkszam");
        if (SqlInt(db(), "SELECT relpages - relallvisible FROM pg_class WHERE relname = 'cikkszam'", -1) == 0) break;
        QThread::msleep(100);
    }
    ASSERT_EQ(SqlInt(db(), "SELECT relpages - relallvisible FROM pg_class WHERE relname = 'cikkszam'", -1), 0);
    // On a few thousand rows the planner weighs reading the table in the list's order, through the
    // list's own index or whole and sorted, nearly alike with the picker's index (a tie too on the
    // generated shops, where the code order is the table's; the index alone on them in the
    // benchmarks): those reads are taken out of its reach, and what is shown is that the picker's
    // walk is answered without the table.
    ExecSql("DROP INDEX idx_cikkszam_lista");
    ExecSql("SET enable_seqscan = off");
    const auto planAgain = qScopeGuard([this] { ExecSql("RESET enable_seqscan"); });
    Beall().cvFindMode = false;
    ItemPicker w(ItemPickKind::PickItem, QString());
    w.show();
    ListView *list = testsupport::child<ListView>(w, "list");
    // The table's rows read within this transaction, by its scans or through its indexes: this
    // connection's alone, the list counter's thread has its own.
    store::Transaction tx(db());
    const auto tableRowsRead = [this] {
        return SqlInt(db(), "SELECT pg_stat_get_xact_tuples_returned('cikkszam'::regclass) + pg_stat_get_xact_tuples_fetched('cikkszam'::regclass) + "
                            "(SELECT SUM(pg_stat_get_xact_tuples_fetched(indexrelid)) FROM pg_index WHERE indrelid = 'cikkszam'::regclass)",
                      -1);
    };
    const int before = tableRowsRead();
    type(list->searchBox(), "ack 1"); // Barack 1, 10…19: one row in thirteen
    w.flushFilter();
    EXPECT_EQ(list->model()->keyOfRow(0), "C00011");
    EXPECT_EQ(list->model()->keyOfRow(1), "C00015");
    EXPECT_EQ(tableRowsRead(), before);

    // A rare text: the rows the trigram index finds are read and sorted after, not walked to.
    if (SqlInt(db(), "SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'", 0) == 0) return;
    const auto trigramRows = [this] {
        return SqlInt(db(), "SELECT pg_stat_get_xact_tuples_returned('cikkszam_kereso_valaszto_trgm'::regclass)", -1);
    };
    const int found = trigramRows();
    list->searchBox()->clear();
    type(list->searchBox(), "C03999");
    w.flushFilter();
    EXPECT_EQ(list->model()->keyOfRow(0), "C03999");
    EXPECT_GT(trigramRows(), found);
    EXPECT_LE(tableRowsRead() - before, 5);
}

// When a found row's counted place arrives, every cell a view holds on to moves with the rows; one
// that would leave the list is let go rather than piled onto the first row (two holders of one
// cell corrupt the model's bookkeeping and crash the window when it closes).
TEST_F(ListTest, HeldCellsStayDistinctWhenTheFoundRowTakesItsCountedPlace)
{
    insertItems(SqlListModel::kExactUpTo + 500);
    ListView v(itemConfig("cikkszam"));
    v.setFilter("torolve = ?", {"N"});  // the first row found again, placed before it is counted
    ASSERT_FALSE(v.model()->positionKnown(v.currentRow()));
    ASSERT_GT(v.currentRow(), 5);
    QPersistentModelIndex near(v.model()->index(3, 0)), nearer(v.model()->index(5, 0));
    v.model()->resolvePositions();
    EXPECT_EQ(v.currentRow(), 0);
    EXPECT_FALSE(near.isValid() && nearer.isValid() && near == nearer);
    EXPECT_FALSE(near.isValid() || nearer.isValid()) << "both lay before the guessed place by more than the shift";
}

// Holds the list counter's thread until released: what the list does meanwhile runs without it.
class CounterGate {
public:
    explicit CounterGate(const QSqlDatabase &d) : m_counter(ListCounter::of(d))
    {
        if (!m_counter) return;
        m_counter->post(this, [this](const QSqlDatabase &) {
            m_inside.release();
            m_open.acquire();
            return QVariantList{};
        });
        m_inside.acquire();
    }
    ~CounterGate() { release(); }
    bool holding() const { return m_counter && !m_released; }
    void release()
    {
        if (m_counter && !m_released) m_open.release();
        m_released = true;
    }
    // Returns once every piece of work queued before this call has run (its answer is then queued
    // for the window thread, which has not taken it yet).
    void drain()
    {
        QSemaphore done;
        m_counter->post(&done, [&done](const QSqlDatabase &) {
            done.release();
            return QVariantList{};
        });
        done.acquire();
    }
private:
    ListCounter *m_counter;
    QSemaphore m_inside, m_open;
    bool m_released = false;
};

// A long list's count runs on the counter's own connection: the window goes on searching while
// it waits, an answer about a row found before the latest search is not applied to the latest
// one, and the counted place is the exact one.
TEST_F(ListTest, CountsComeFromTheCounterWhileTheSearchGoesOn)
{
    const ListConfig c = longCountedList();
    ListView v(c);
    SqlListModel exact(c.source, c.columns);
    ASSERT_TRUE(exact.setOrder("cikkszam"));
    exact.refresh();
    CounterGate gate(store::db());
    ASSERT_TRUE(gate.holding());

    v.searchBox()->setText("C0450");
    EXPECT_EQ(v.currentKey(), "C04500");
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(5);
        QApplication::processEvents();
    }
    EXPECT_TRUE(v.model()->countPending());
    EXPECT_FALSE(v.model()->positionKnown(v.currentRow()));
    EXPECT_EQ(v.counterText(), QString::number(exact.rowCount()) + " / …");
    // The answer for C04500 is on its way when C00700 is found: it must not place C00700.
    gate.release();
    gate.drain();
    v.searchBox()->setText("C007");
    EXPECT_EQ(v.currentKey(), "C00700");
    QApplication::processEvents();
    if (!v.model()->positionKnown(v.currentRow())) EXPECT_EQ(v.counterText(), QString::number(exact.rowCount()) + " / …");
    waitForPlace(v);
    EXPECT_EQ(v.currentRow(), exact.rowOfKey("C00700"));
    EXPECT_EQ(v.counterText(), QStringLiteral("%1 / %2").arg(exact.rowCount()).arg(exact.rowOfKey("C00700") + 1));
    EXPECT_EQ(v.model()->keyOfRow(v.currentRow() - 1), exact.keyOfRow(exact.rowOfKey("C00700") - 1));
}

// The counted place of a row holds in every order (ties, empty values first or last, numbers),
// and still after another program adds rows ahead of it.
TEST_F(ListTest, CountedPlacesHoldInEveryOrderAndAfterAnotherProgramWrites)
{
    SKIP_ON_SERVER(); // the other program writes into the file
    const ListConfig c = longCountedList();
    ListView v(c);
    SqlListModel exact(c.source, c.columns);
    struct Case { QString field; bool descending; };
    const QList<Case> orders{{"polc", false}, {"polc", true}, {"cikkszam_nev", true}, {"db", false}, {"cikkszam", true}};
    const QStringList keys{"C00003", "C00033", "C02501", "C04998", "C03333", "C04460"};
    auto checkAll = [&] {
        for (const Case &o : orders) {
            SCOPED_TRACE((o.field + (o.descending ? " desc" : "")).toStdString());
            ASSERT_TRUE(v.model()->setOrder(o.field, o.descending));
            v.model()->refresh();
            ASSERT_TRUE(exact.setOrder(o.field, o.descending));
            exact.refresh();
            for (const QString &key : keys) {
                SCOPED_TRACE(key.toStdString());
                ASSERT_TRUE(v.locateKey(key));
                waitForPlace(v);
                EXPECT_EQ(v.currentRow(), exact.rowOfKey(key));
                EXPECT_EQ(v.model()->rowCount(), exact.rowCount());
            }
        }
    };
    checkAll();

    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(store::db(), QStringLiteral("other_program"));
        ASSERT_TRUE(other.open());
        store::registerCollations(other);
        ExecSql(other, "INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, polc) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                       "SELECT 'A' || i, 'aaa ' || i, 'K', 'db', 0, 0, 0, -100 - i, 'N', 'A' || (i % 5) FROM n");
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_program"));
    checkAll();
    EXPECT_EQ(exact.rowCount(), SqlListModel::kExactUpTo + 3300);
}

// Rows of a write transaction still open are seen by the window's connection only: the list
// counts them there rather than showing the counter's committed total.
TEST_F(ListTest, RowsOfAnOpenTransactionAreCountedOnTheWindowsConnection)
{
    insertItems(SqlListModel::kExactUpTo + 500);
    const ListConfig c = countedLaterConfig();
    ListView v(c);
    store::Transaction tx;
    insertItem("D00001", "dió");
    insertItem("D00002", "dió");
    v.refresh();
    v.searchBox()->setText("D00002");
    waitForPlace(v);
    const int n = SqlListModel::kExactUpTo + 502;
    EXPECT_EQ(v.model()->rowCount(), n);
    EXPECT_EQ(v.currentRow(), n - 1);
    EXPECT_EQ(v.counterText(), QStringLiteral("%1 / %1").arg(n));
    tx.rollback();
}

TEST_F(ListTest, RecordCounterInBothStyles)
{
    insertItems(120);
    ListConfig c = itemConfig();
    c.counter = CounterStyle::Main;
    ListView main(c);
    EXPECT_EQ(main.counterText(), "120 / 1");
    c.counter = CounterStyle::List;
    ListView list(c);
    QString shown;
    QObject::connect(&list, &ListView::counterChanged, [&](const QString &t) { shown = t; });
    list.setCurrentRow(4);
    EXPECT_EQ(shown, "120: 5");
    list.setFilter("torolve = ?", {"I"});
    EXPECT_EQ(shown, "0: 0");
}

TEST_F(ListTest, ColumnSharesOfTheWidthLessTheMargin)
{
    EXPECT_EQ(ListView::columnWidths(840, 40, {20, 30, 10, 10, 10, 10, 10}), (QList<int>{160, 240, 80, 80, 80, 80, 80}));
    EXPECT_EQ(ListView::columnWidths(801, 44, {33, 67}), (QList<int>{249, 507}));  // 249.81 and 507.19 cut
    EXPECT_EQ(ListView::columnWidths(30, 44, {100}), (QList<int>{0}));

    insertItem("1", "alma");
    ListView v(itemConfig());
    v.resize(700, 400);
    v.show();
    QApplication::processEvents();
    // Of the grid's width, not of its viewport (which the frame and scroll bar make narrower).
    const int avail = v.grid()->width() - 40;
    EXPECT_NE(v.grid()->viewport()->width(), v.grid()->width());
    EXPECT_EQ(v.grid()->columnWidth(1), static_cast<int>(avail * 0.30));
    EXPECT_EQ(v.grid()->columnWidth(4), static_cast<int>(avail * 0.30));
}

TEST_F(ListTest, DisplayPicturesOfDates)
{
    const ListColumn date{.field = "datum", .kind = ColumnKind::Date};
    EXPECT_EQ(SqlListModel::displayText(date, "2024-03-05"), "2024.03.05");
    EXPECT_EQ(SqlListModel::displayText(date, QVariant()), "");
    EXPECT_EQ(SqlListModel::displayText({.field = "mozgas", .kind = ColumnKind::Integer}, 42.0), "42");
}

} // namespace

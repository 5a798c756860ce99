// The analysis windows driven as a user would: searching and ordering the ranking, a partner
// without turnover, the jump from a turnover line, the FIFO window, and the charts drawn offscreen.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "reports/ui/OutputChoice.h"
#include "reports/ui/AnalysisWindows.h"
#include "reports/ui/ChartWindows.h"
#include "store/Sql.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace reports;

namespace {

// The March 2024 period passed to each window; doc() dates every document 2024-03-10, inside it.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

class AnalysisWindowTest : public testsupport::WindowTest {
protected:
    // Fixes both number formats after loading the session settings, so the displayed values don't
    // depend on what the settings held.
    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
        Beall().formatdb = QStringLiteral("### ##0.##");
        Beall().formatft = QStringLiteral("### ### ##0");
        // ALMA has db 12 against minkeszlet 20 and KORTE db 1 against 3; the minimum stock test
        // expects both items listed and orders them by that stock.
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                                     "db, fiktiv, torolve, ubeszar) VALUES ('ALMA', 'alma', 'K1', 'db', 20, 0, 10, 12, 'N', 'N', 5), "
                                     "('KORTE', 'körte', 'K2', 'db', 3, 0, 10, 1, 'N', 'N', 5)"));
    }
    // Adds a buyer (vevo 'I') and returns its new id.
    int partner(const char *name)
    {
        return store::run(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES (?, 'I', 'N')"),
                          {QString::fromUtf8(name)})
            .lastInsertId()
            .toInt();
    }
    // Adds a booked, unreversed document of the given prntip with one line of one unit priced at
    // the whole total; m_number gives each document its own mozgaz, starting at 1.
    int doc(const char *type, int ugyfel, double total, const char *item = "ALMA")
    {
        const int id = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, ugyfel, konyvelve, storno, ar) "
                                                       "VALUES (?, ?, '2024-03-10', ?, 'I', 'N', ?)"),
                                  {QLatin1String(type), ++m_number, ugyfel, total})
                           .lastInsertId()
                           .toInt();
        ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, 1, ?, 1, ?)"),
                {id, QLatin1String(item), total});
        return id;
    }
    // Sends each character as a key press carrying only text and no key code.
    static void type(QWidget *w, const QString &text)
    {
        for (const QChar c : text) testsupport::press(w, 0, QString(c));
    }
    ScriptedInteraction user;
    int m_number = 0;
};

} // namespace

// Totals are Zeta 900, ABC 740 and Abbey 50 plus a 20 "V" document, so value order starts Zeta,
// ABC, Abbey.
TEST_F(AnalysisWindowTest, RankingSearchesTheSortColumnAndOrdersByValue)
{
    const int zeta = partner("Zeta Kft."), abc = partner("ABC Bt."), abbey = partner("Abbey Kft.");
    doc("S", zeta, 900);
    doc("S", abc, 740);
    doc("S", abbey, 50);
    doc("V", abbey, 20);
    RankingWindow w(kFrom, kTo);
    AnalysisList *l = w.list();
    EXPECT_EQ(w.caption(), QStringLiteral("2024.03.01 - 2024.03.31"));
    EXPECT_EQ(l->counterText(), QStringLiteral("3: 1"));
    EXPECT_EQ(l->model()->value(0, QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("Zeta Kft."));

    // The name column searches first, ignoring case: "ab" is the first name starting with it.
    l->searchBox()->setText(QStringLiteral("ab"));
    // The rows are still in value order, so the first name starting with "ab" is ABC, in row 1.
    EXPECT_EQ(l->model()->value(l->currentRow(), QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("ABC Bt."));
    l->searchBox()->setText(QStringLiteral("abB"));
    // The match ignores case, and Abbey sits in row 2, so the counter becomes "3: 3".
    EXPECT_EQ(l->model()->value(l->currentRow(), QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("Abbey Kft."));
    EXPECT_EQ(l->counterText(), QStringLiteral("3: 3"));

    // The name sorts ascending, the values descending; the value column then searches.
    l->sortByColumn(0);
    // Ascending by name, "abbey" comes before "abc", since 'b' sorts before 'c'.
    EXPECT_EQ(l->model()->value(0, QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("Abbey Kft."));
    // Column 2 sorts descending, putting 900 first, and becomes the key column, so the search box
    // now matches values.
    l->sortByColumn(2);
    EXPECT_EQ(l->model()->value(0, QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("Zeta Kft."));
    EXPECT_EQ(l->model()->keyColumn(), 2);
    l->searchBox()->clear();
    // Only ABC's 740 starts with "74".
    l->searchBox()->setText(QStringLiteral("74"));
    EXPECT_EQ(l->model()->value(l->currentRow(), QStringLiteral("ugyfel_nev")).toString(), QStringLiteral("ABC Bt."));
    // A letter typed in the grid restarts the search in lower case; the arrows go back down.
    type(l->grid(), QStringLiteral("Z"));
    EXPECT_EQ(l->searchBox()->text(), QStringLiteral("z"));
    testsupport::press(l->searchBox(), Qt::Key_Down);
    // Passes if the grid has the focus or if no widget has it at all.
    EXPECT_TRUE(l->grid()->hasFocus() || QApplication::focusWidget() == nullptr);
}

// Plain code-point order would put "abc" after the capitals and "Ágnes" after "Zeta"; the expected
// list needs case-insensitive, accent-aware order.
TEST_F(AnalysisWindowTest, NameColumnsSortInAlphabeticalOrderAndTypeCodesAreCentred)
{
    for (const char *name : {"Zeta Kft.", "Ágnes Bt.", "abc Bt.", "Abbey Kft."}) doc("S", partner(name), 10);
    RankingWindow w(kFrom, kTo);
    AnalysisList *l = w.list();
    l->sortByColumn(0);
    QStringList names;
    for (int r = 0; r < l->model()->rowCount(); ++r) names << l->model()->value(r, QStringLiteral("ugyfel_nev")).toString();
    EXPECT_EQ(names, QStringList({"Abbey Kft.", "abc Bt.", "Ágnes Bt.", "Zeta Kft."}));

    const int buyer = partner("Forgalom Kft.");
    doc("S", buyer, 5);
    TurnoverBrowser t(buyer, true, kFrom, kTo);
    auto *grid = t.findChild<QTableView *>(QStringLiteral("grid"));
    ASSERT_TRUE(grid);
    ASSERT_GT(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("típus"));
    // Only the horizontal bits of the alignment are compared, so the vertical part is left free.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// A partner without documents in the period is expected to leave the name empty and both pages at
// zero rows, with counter "0: 0".
TEST_F(AnalysisWindowTest, TurnoverBrowserShowsNothingForAQuietPartnerAndJumpsToADocument)
{
    const int quiet = partner("Csendes Bt."), buyer = partner("Vevő Kft.");
    doc("S", buyer, 100);
    const int second = doc("S", buyer, 30, "KORTE");
    TurnoverBrowser w(quiet, true, kFrom, kTo);
    EXPECT_TRUE(w.partnerName().isEmpty());
    EXPECT_EQ(w.summed()->model()->rowCount(), 0);
    EXPECT_EQ(w.detailed()->model()->rowCount(), 0);
    EXPECT_EQ(w.summed()->counterText(), QStringLiteral("0: 0"));

    // Another partner picked: both pages re-read, the name shown.
    user.answers << buyer;
    w.choosePartner();
    EXPECT_EQ(w.partnerName(), QStringLiteral("Vevő Kft."));
    // The buyer's two documents, one ALMA line and one KORTE line, give two rows on the summed
    // page.
    EXPECT_EQ(w.summed()->model()->rowCount(), 2);
    // "Ugrás" only from the detail page, to the current line's document.
    w.jump();
    EXPECT_EQ(w.jumpTarget(), -1);
    w.pages()->setCurrentIndex(1);
    // Row 1 of the detail page is expected to be the KORTE document returned as second.
    w.detailed()->grid()->selectRow(1);
    w.jump();
    EXPECT_EQ(w.jumpTarget(), second);
}

// The list opens in code order, with ALMA first; sorting by stock ascending puts KORTE (1) before
// ALMA (12).
TEST_F(AnalysisWindowTest, MinimumStockWindowOrdersByTheClickedColumn)
{
    MinStockWindow w;
    AnalysisList *l = w.list();
    ASSERT_EQ(l->model()->rowCount(), 2);
    EXPECT_EQ(l->model()->value(0, QStringLiteral("cikkszam")).toString(), QStringLiteral("ALMA"));
    l->sortByColumn(6);     // stock: KORTE has 1
    EXPECT_EQ(l->model()->value(0, QStringLiteral("cikkszam")).toString(), QStringLiteral("KORTE"));
    EXPECT_EQ(l->model()->keyColumn(), 6);
    // A supplier picker cancelled prints nothing and says nothing.
    user.answers << -1;
    w.printBySupplier(true);
    EXPECT_TRUE(user.shown.isEmpty() || user.shown.last().kind != QStringLiteral("error"));
}

TEST_F(AnalysisWindowTest, SalesWindowCaptionAndFifoWindowCalculates)
{
    doc("S", partner("Vevő"), 70);
    SalesWindow s(kFrom, kTo);
    // The caption is expected with two trailing spaces after the date range.
    EXPECT_EQ(s.caption(), QStringLiteral("2024.03.01 - 2024.03.31  "));
    ASSERT_EQ(s.list()->model()->rowCount(), 1);
    // The one sale document has a single unit, so odb reads 1.
    EXPECT_DOUBLE_EQ(s.list()->model()->value(0, QStringLiteral("odb")).toDouble(), 1);

    // A "B" document of one ALMA unit at 4 gives the only fifo row; KORTE in K2 is in the range
    // but has no such document.
    doc("B", partner("Szállító"), 4);
    FifoWindow f(QStringLiteral("K1"), QStringLiteral("K9"));
    EXPECT_TRUE(f.calculate());
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM fifo"), -1), 1);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT db * ar FROM fifo"), 0), 4);
}

TEST_F(AnalysisWindowTest, ChartsDrawAndAnEmptyPieSaysSo)
{
    QTemporaryDir out;
    // MIRABOX_CHART_DIR, when set, sends the pictures to a folder that outlives the test;
    // otherwise they go to the temporary directory.
    const QString dir = qEnvironmentVariable("MIRABOX_CHART_DIR", out.path());
    // March and May are missing from the data, yet the chart is expected to be non-empty and to
    // save.
    RevenueChartWindow revenue(QStringLiteral("202401"), QStringLiteral("202406"),
                               {{QStringLiteral("202401"), 120000}, {QStringLiteral("202402"), 95000}, {QStringLiteral("202404"), 143000}});
    EXPECT_FALSE(revenue.isEmpty());
    ASSERT_TRUE(revenue.saveTo(dir + QStringLiteral("/arbevetel.png")));
    ASSERT_TRUE(revenue.saveTo(dir + QStringLiteral("/arbevetel.pdf")));
    // A size threshold only: the PDF must be over 1000 bytes, not merely created.
    EXPECT_GT(QFileInfo(dir + QStringLiteral("/arbevetel.pdf")).size(), 1000);

    CategoryPieWindow pie(true, {{QStringLiteral("FESTEK"), 40000}, {QStringLiteral("KERT"), 25000}, {QStringLiteral("VAS"), 10000}});
    EXPECT_FALSE(pie.isEmpty());
    ASSERT_TRUE(pie.saveTo(dir + QStringLiteral("/megoszlas.png")));

    CategoryPieWindow empty(true, {});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.emptyText(), QStringLiteral("Nincs bevétel a megadott időszakban"));
    EXPECT_TRUE(pie.emptyText().isEmpty());
    ASSERT_TRUE(empty.saveTo(dir + QStringLiteral("/ures.png")));
    // The empty chart is not a blank picture: its text is drawn.
    const QImage img(dir + QStringLiteral("/ures.png"));
    // Samples every second pixel in each direction and counts those with gray below 128; more than
    // 50 dark samples show the text was drawn.
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

TEST_F(AnalysisWindowTest, MainWindowSheetTakesTheShownCustomerOrAsksAndTheRightIsChecked)
{
    // The handlers are registered before the window is built, since the actions checked below must
    // be enabled.
    RegisterMainWindowActions();
    const int shown = partner("Látható Bt.");
    MainWindow w;
    w.startSession();
    for (const char *name : {"aVevoLista", "aVevoAdatlap", "aTop10", "aVevoForg", "aMinKlt", "aElfekvo", "aErtIdoszak", "aChArbev",
                             "aChKeszletKat"})
        EXPECT_TRUE(w.action(QLatin1String(name))->isEnabled()) << name;

    // On the customer tab the current customer's sheet goes straight to the output choice.
    w.setPage(MainWindow::CustomersPage);
    // locateKey makes the new customer the current row, which the sheet action then takes without
    // asking.
    ASSERT_TRUE(w.list(MainWindow::CustomersPage)->locateKey(shown));
    bool choice = false;
    // Records whether the modal dialog is the output choice, then rejects it so runAction can
    // return.
    testsupport::onModal([&](QDialog *d) {
        choice = qobject_cast<OutputChoiceDialog *>(d) != nullptr;
        d->reject();
    });
    w.runAction(QStringLiteral("aVevoAdatlap"));
    EXPECT_TRUE(choice);
    EXPECT_FALSE(user.texts().contains(QStringLiteral("vevo")));
    // Elsewhere the picker asks; cancelling it ends the action without a word.
    w.setPage(MainWindow::ItemsPage);
    // An empty QVariant answers the customer picker as cancelled.
    user.answers << QVariant();
    w.runAction(QStringLiteral("aVevoAdatlap"));
    EXPECT_EQ(user.texts(QStringLiteral("pickCustomer")), QStringList{QStringLiteral("vevo")});
    EXPECT_TRUE(user.texts(QStringLiteral("error")).isEmpty());

    // Without the print right the ranking is refused.
    Beall().nyomtathat = false;
    w.runAction(QStringLiteral("aTop10"));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Nincs jogosultság a művelethez")});
}

// The stock card browser, the snapshot browser, the stock-change window and the document search,
// driven headless on the demo shop.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"
#include "app/DemoShop.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "masterdata/StockSnapshot.h"
#include "masterdata/ui/SnapshotWindows.h"
#include "masterdata/ui/StockCardWindow.h"
#include "reports/ui/OutputChoice.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/SelectionDialogs.h"
#include "reports/ui/StockReportWindows.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace testsupport;

namespace {

// Fixture for the stock window tests. Each test gets the base window setup, then the demo shop
// written into db(), then the session settings. Tests queue replies to prompts in user.answers and
// read the prompts that were shown back from user.shown.
class StockWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PopulateDemoShop(db());
        loadSessionSettings();
    }
    // Finds the column by field name rather than by position, then returns the display value of
    // that cell as text.
    static QString cell(ListView *l, int row, const QString &field)
    {
        const int col = l->model()->columnOfField(field);
        return l->model()->data(l->model()->index(row, col)).toString();
    }
    // Scans the rows in model order and returns the first whose prntip equals type, or -1 when no
    // row matches.
    static int rowOfType(ListView *l, const QString &type)
    {
        for (int r = 0; r < l->model()->rowCount(); ++r)
            if (l->model()->record(r).value(QStringLiteral("prntip")).toString() == type) return r;
        return -1;
    }
    ScriptedInteraction user;
};

// The main window's handlers are global: a test that registers them leaves none behind.
void unregisterMainWindowActions()
{
    // Clears each action's plain handler and its four page-bound variants. For example, "aKereso"
    // also clears "aKereso@items" through "aKereso@documents".
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        const QString name = QLatin1String(d.name);
        MainWindow::setActionHandler(name, nullptr);
        for (const char *page : {"@items", "@customers", "@suppliers", "@documents"})
            MainWindow::setActionHandler(name + QLatin1String(page), nullptr);
    }
}

} // namespace

TEST_F(StockWindowTest, StockCardListsTheRowsInOrderWithTheirColours)
{
    // Adds a deleted (torol 'I') S row to HENGER18. It gets the highest id, so after the id
    // ordering checked below it is the last row. The first S row found must then be an earlier,
    // live one from the demo data.
    ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, prntip, nyito, db, zaro, datum, torol) "
                                 "VALUES ('HENGER18', 1, 'S', 0, -1, 0, '2024-01-01', 'I')"));
    StockCardWindow w(QStringLiteral("HENGER18"));
    ListView *l = testsupport::child<ListView>(w, "list");
    // Compares against a direct count over cikkkarton, so the window must list every card row of
    // the item, the deleted one included.
    const int rows = SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE cikkszam='HENGER18'"), 0);
    ASSERT_EQ(l->model()->rowCount(), rows);
    EXPECT_TRUE(child<QLabel>(w, "pnlCim")->text().startsWith(QStringLiteral("Cikk karton  HENGER18")));
    // Ids must rise strictly from each row to the next.
    for (int r = 1; r < rows; ++r) EXPECT_LT(cell(l, r - 1, "id").toInt(), cell(l, r, "id").toInt());
    // Only the length of the display text of mozgaz is checked, not its digits.
    EXPECT_EQ(cell(l, 0, "mozgaz").size(), 5);    // five digits
    // Masks off the vertical bits, so only the horizontal alignment is compared.
    const auto align = [&](int column) {
        return l->model()->data(l->model()->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(1), Qt::AlignHCenter);        // the type code
    EXPECT_EQ(align(4), Qt::AlignLeft);

    // Both colour readers look at column 1, the type code.
    const auto colour = [&](int row) { return l->model()->data(l->model()->index(row, 1), Qt::ForegroundRole).value<QColor>(); };
    const auto shade = [&](int row) { return l->model()->data(l->model()->index(row, 1), Qt::BackgroundRole).value<QColor>(); };
    // The deleted S row shows red on pink, not the blue of S: deletion decides the colour before
    // the type does.
    EXPECT_EQ(colour(rows - 1), QColor(Qt::red));                   // torol wins over the type
    EXPECT_EQ(shade(rows - 1), QColor(255, 236, 236));
    EXPECT_EQ(colour(rowOfType(l, "S")), QColor(Qt::blue));
    EXPECT_EQ(shade(rowOfType(l, "S")), QColor(230, 242, 255));
    // An invalid QColor means the model returns no foreground for B and V rows, so the view's
    // default text colour applies.
    EXPECT_FALSE(colour(rowOfType(l, "B")).isValid());              // no colour of its own
    EXPECT_FALSE(colour(rowOfType(l, "V")).isValid());
    EXPECT_EQ(l->model()->data(l->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(), SqlListModel::keyColour());

    // Sorting by date and back by id keeps the item.
    ASSERT_TRUE(l->sortByColumn(3));
    // Sorting by date and then back by id must keep the same rows. The lowest id belongs to a B
    // row.
    ASSERT_TRUE(l->sortByColumn(0));
    EXPECT_EQ(l->model()->rowCount(), rows);
    EXPECT_EQ(cell(l, 0, "prntip"), QStringLiteral("B"));
}

TEST_F(StockWindowTest, JumpClosesOnADocumentAndShowsACorrectionInPlace)
{
    // Adds a correction (L) row with movement 7 and a remark, so jumping from a correction can be
    // told apart from jumping from a document.
    ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, prntip, nyito, db, zaro, datum, torol, megjegyzes) "
                                 "VALUES ('HENGER18', 7, 'L', 10, 1, 11, '2024-01-01', 'N', 'leltár')"));
    StockCardWindow w(QStringLiteral("HENGER18"));
    int shown = -1;
    // Replaces the window that would show the correction with a recorder of the movement number it
    // gets.
    w.showCorrection = [&](int mozgas) { shown = mozgas; };
    w.show();

    // Selecting the L row fills the remark panel from megjegyzes.
    testsupport::child<ListView>(w, "list")->setCurrentRow(rowOfType(testsupport::child<ListView>(w, "list"), "L"));
    EXPECT_EQ(child<QLabel>(w, "remarkPanel")->text(), QStringLiteral("Megjegyzés: leltár"));
    // On a correction the jump calls showCorrection and leaves the browser open. chosen() keeps
    // its empty movement of -1.
    testsupport::child<QAction>(w, "aUgras")->trigger();
    EXPECT_EQ(shown, 7);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.chosen().mozgas, -1);

    // On an S row the jump instead accepts and hides the dialog. chosen() carries that row's
    // movement.
    const int s = rowOfType(testsupport::child<ListView>(w, "list"), "S");
    testsupport::child<ListView>(w, "list")->setCurrentRow(s);
    // The movement is read from the row before the jump, to compare with what chosen() reports.
    const int doc = testsupport::child<ListView>(w, "list")->model()->record(s).value(QStringLiteral("mozgas")).toInt();
    testsupport::child<QAction>(w, "aUgras")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.chosen().mozgas, doc);
    EXPECT_FALSE(w.chosen().registerRow);

    // A row the cash register wrote: the jump closes, but the main window is told not to follow.
    ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, prntip, nyito, db, zaro, datum, torol) "
                                 "VALUES ('HENGER18', 3, 'G', 10, -1, 9, '2024-01-01', 'N')"));
    StockCardWindow g(QStringLiteral("HENGER18"));
    g.show();
    testsupport::child<ListView>(g, "list")->setCurrentRow(rowOfType(testsupport::child<ListView>(g, "list"), "G"));
    testsupport::child<QAction>(g, "aUgras")->trigger();
    EXPECT_EQ(g.chosen().mozgas, 3);
    // The G row (movement 3) is still handed back, but flagged so the caller does not open it.
    EXPECT_TRUE(g.chosen().registerRow);
}

TEST_F(StockWindowTest, ItemSwitchAndCorrectionsActOnTheShownItem)
{
    StockCardWindow w(QStringLiteral("HENGER18"));
    QString booked;
    // Stands in for the real booking: it records code and direction, writes an L row with movement
    // 99, and returns 99. For IZZO60 and an issue (-1) booked becomes "IZZO60-1".
    w.bookCorrection = [&](const QString &code, int direction) {
        booked = code + QString::number(direction);
        ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, prntip, nyito, db, zaro, datum, torol) "
                                     "VALUES (?, 99, 'L', 0, 1, 1, '2024-01-01', 'N')"), {code});
        return 99;
    };
    // Queued before the trigger, so the item picker opened by aCikkszam receives IZZO60.
    user.answers << QStringLiteral("IZZO60");
    testsupport::child<QAction>(w, "aCikkszam")->trigger();
    EXPECT_EQ(w.item(), QStringLiteral("IZZO60"));
    EXPECT_TRUE(child<QLabel>(w, "pnlCim")->text().contains(QStringLiteral("IZZO60")));
    // The issue correction is booked for the item now shown, not for the item the window was
    // opened with.
    testsupport::child<QAction>(w, "aKorrKiadas")->trigger();
    EXPECT_EQ(booked, QStringLiteral("IZZO60-1"));
    // After booking, the list is reloaded and the cursor sits on the last row, the one just
    // written.
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), testsupport::child<ListView>(w, "list")->model()->rowCount() - 1);   // on the new row

    user.answers << QVariant();    // the picker cancelled: the browser stays on its item
    testsupport::child<QAction>(w, "aCikkszam")->trigger();
    EXPECT_EQ(w.item(), QStringLiteral("IZZO60"));

    // Without an item the browser asks for one first; cancelling opens nothing.
    user.answers << QVariant();
    // OpenStockCard with an empty item first shows the item picker ("pickItem"). The cancel queued
    // above yields movement -1.
    const StockCardResult r = OpenStockCard(nullptr, QString());
    EXPECT_EQ(r.mozgas, -1);
    EXPECT_EQ(user.shown.last().kind, QStringLiteral("pickItem"));
}

TEST_F(StockWindowTest, SnapshotBrowserShowsADayAndDeletesItInPlace)
{
    // Two snapshot days. The date chooser lists both and preselects 2024.03.05.
    masterdata::SaveSnapshot(db(), QStringLiteral("2024.03.05"));
    masterdata::SaveSnapshot(db(), QStringLiteral("2024.03.06"));
    SnapshotDateDialog chooser;
    ASSERT_EQ(child<QComboBox>(chooser, "cbDatum")->count(), 2);
    EXPECT_EQ(chooser.chosen(), QStringLiteral("2024.03.05"));

    SnapshotBrowser w(QStringLiteral("2024.03.06"));
    // A day's snapshot holds one row per live item (torolve='N') at the time it was saved.
    const int live = SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE torolve='N'"), 0);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), live);
    EXPECT_EQ(child<QLabel>(w, "datePanel")->text(), QStringLiteral("Dátum: 2024.03.06"));
    w.show();
    // Declining the confirmation leaves the snapshot and its rows in place.
    user.answers << false;
    testsupport::child<QAction>(w, "aTorol")->trigger();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), live);
    // Confirming deletes that day's snapshot. The browser stays open with an empty list, and only
    // 2024.03.05 remains stored.
    user.answers << true;
    testsupport::child<QAction>(w, "aTorol")->trigger();
    EXPECT_EQ(user.shown.last().text, QStringLiteral("Valóban töröljem a 2024.03.06 mentést?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 0);
    EXPECT_EQ(masterdata::SnapshotDates(db()), QStringList{QStringLiteral("2024.03.05")});

    // The date chooser is replaced by a fixed answer; aDatum then reloads both the list and the
    // date panel for that day.
    w.chooseDate = [] { return QStringLiteral("2024.03.05"); };
    testsupport::child<QAction>(w, "aDatum")->trigger();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), live);
    EXPECT_EQ(child<QLabel>(w, "datePanel")->text(), QStringLiteral("Dátum: 2024.03.05"));

    // With no snapshots left, the chooser offers nothing and chosen() returns an empty string.
    masterdata::DeleteSnapshot(db(), QStringLiteral("2024.03.05"));
    SnapshotDateDialog empty;
    EXPECT_EQ(child<QComboBox>(empty, "cbDatum")->count(), 0);
    EXPECT_TRUE(empty.chosen().isEmpty());
}

TEST_F(StockWindowTest, StockChangeWindowShowsTheChangeOfThePeriod)
{
    const QDate today = QDate::currentDate();
    // The period runs from two months back to today. There is one row per live item.
    reports::StockChangeWindow w(today.addMonths(-2), today);
    ListView *l = testsupport::child<ListView>(w, "list");
    ASSERT_EQ(l->model()->rowCount(), SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE torolve='N'"), 0));
    // locateExact finds the HENGER18 row by its code. Its odb over this period is 10 in the demo
    // data.
    const int henger = l->model()->locateExact(QStringLiteral("cikkszam"), QStringLiteral("HENGER18"));
    ASSERT_GE(henger, 0);
    EXPECT_EQ(cell(l, henger, "odb"), QStringLiteral("10"));
    EXPECT_FALSE(cell(l, henger, "netto").isEmpty());
    EXPECT_TRUE(w.mailText().contains(QStringLiteral("HENGER18")));

    // The period prompt is replaced so that both ends are a year ahead, and it reports acceptance.
    // With no movement in that period, odb shows an empty cell rather than 0.
    w.askPeriod = [&](QDate &from, QDate &to) { from = to = today.addYears(1); return true; };
    testsupport::child<QAction>(w, "aDatum")->trigger();
    EXPECT_TRUE(cell(l, henger, "odb").isEmpty());
    // The period panel begins with the start date in yyyy.MM.dd form.
    EXPECT_TRUE(child<QLabel>(w, "pnlIdoszak")->text().startsWith(today.addYears(1).toString(QStringLiteral("yyyy.MM.dd"))));
}

TEST_F(StockWindowTest, MainWindowOffersTheActionsAndFindsADocumentByNumber)
{
    // The handlers are registered before the window is built and cleared at the end of the test.
    RegisterMainWindowActions();
    MainWindow mw;
    mw.startSession();
    mw.show();
    activate(&mw);
    // After startSession, each of these stock actions must be enabled on the page the window opens
    // with.
    for (const char *a : {"aKeszlet", "aArlista", "aEgycikkMozog", "aCikkKarton", "aMozgCikk", "aMiTortent", "aKeszletValtozas",
                          "aCikkKartonBongeszo", "aKeszletMent", "aKeszletBongeszo", "aKereso"})
        EXPECT_TRUE(mw.action(QLatin1String(a))->isEnabled()) << a;

    mw.setPage(MainWindow::DocumentsPage);
    ListView *docs = mw.list(MainWindow::DocumentsPage);
    docs->setCurrentRow(0);
    // The id of the B document with number 2. The default of -1 makes the assertion fail if the
    // demo data lacks it.
    const int receipt = SqlInt(db(), QStringLiteral("SELECT mozgas FROM mozgas WHERE prntip='B' AND mozgaz=2"), -1);
    ASSERT_GT(receipt, 0);
    // Three cases. "B-00002" with type B finds the receipt. The non-number "abc" finds nothing.
    // Type S with a B number finds nothing. A miss must leave the cursor where it was.
    const struct { const char *type, *typed; bool found; } cases[] = {{"B", "B-00002", true}, {"B", "abc", false}, {"S", "B-00999", false}};
    for (const auto &c : cases) {
        docs->setCurrentRow(0);
        const QVariant before = docs->currentKey();
        bool asked = false;
        // Runs when the search dialog opens. It checks that there are five type buttons and ticks
        // the one whose text starts with the mnemonic "&" plus the type. It then types the number
        // and accepts.
        onModal([&](QDialog *d) {
            asked = true;
            auto *s = qobject_cast<reports::DocumentSearchDialog *>(d);
            ASSERT_TRUE(s);
            ASSERT_EQ(child<QButtonGroup>(*s, "grpTipus")->buttons().size(), 5);
            for (QAbstractButton *b : child<QButtonGroup>(*s, "grpTipus")->buttons()) b->setChecked(b->text().startsWith(u'&' + QLatin1String(c.type)));
            child<QLineEdit>(*s, "edSzam")->setText(QLatin1String(c.typed));
            s->accept();
        });
        // The window is activated and the grid focused before each Ctrl+T, so the shortcut is
        // delivered to the documents page.
        activate(&mw);
        docs->grid()->setFocus();
        userKey(docs->grid(), Qt::Key_T, Qt::ControlModifier);    // Ctrl+T
        EXPECT_TRUE(asked) << c.typed;
        EXPECT_EQ(docs->currentKey(), c.found ? QVariant(receipt) : before) << c.typed;
    }
    unregisterMainWindowActions();
}

TEST_F(StockWindowTest, EveryPageKeyRunsItsActionFromTheSearchBoxAndTheGrid)
{
    RegisterMainWindowActions();
    MainWindow mw;
    mw.startSession();
    mw.show();
    activate(&mw);
    // Only the keys are under test: each action counts its runs instead of doing its work.
    QHash<QString, int> runs;
    QList<QPair<QString, QKeyCombination>> keys;
    // Collects the first key of every action that has a shortcut.
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        QAction *a = mw.action(QLatin1String(d.name));
        if (a->shortcut().isEmpty()) continue;
        keys.append({a->objectName(), a->shortcut()[0]});
        // All existing connections are dropped, so a key press runs only the counter.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, [&runs, name = a->objectName()] { ++runs[name]; });
    }
    // Guards against a table that yields few or no shortcuts, which would make the loop below
    // prove nothing.
    ASSERT_GT(keys.size(), 30);
    for (int page = 0; page < 4; ++page) {
        mw.setPage(page);
        ListView *l = mw.list(page);
        for (const auto &[name, key] : keys) {
            if (!mw.action(name)->isEnabled()) continue;   // not offered on this page
            // Expecting exactly one more run catches both a key that does nothing and one that
            // fires twice.
            for (QWidget *target : {static_cast<QWidget *>(l->searchBox()), static_cast<QWidget *>(l->grid())}) {
                activate(&mw);
                target->setFocus();
                const int before = runs.value(name);
                userKey(target, key.key(), key.keyboardModifiers());
                EXPECT_EQ(runs.value(name), before + 1)
                    << "page " << page << ' ' << name.toStdString() << " in " << target->objectName().toStdString();
            }
        }
    }
    unregisterMainWindowActions();
}

TEST_F(StockWindowTest, SelectionRequestsRunTheirReports)
{
    using namespace reports;
    // Registers the report requests; the cases below call them through reportRequests().
    RegisterStockReportRequests();
    // The output choice answered with the delimited export, which hands over the report it got.
    QString ran;
    // The real export hook is saved here and put back at the end, so later tests get the real
    // export.
    const auto saved = reportExportHooks().delimited;
    reportExportHooks().delimited = [&](QWidget *, const ReportDefinition &r) { ran = r.id + u'|' + r.title; };
    // Clears the last result and arranges for the output choice to pick CSV and accept. It then
    // runs the request and returns the "id|title" the export received.
    const auto runs = [&](const std::function<void()> &request) {
        ran.clear();
        onModal([](QDialog *d) {
            auto *c = qobject_cast<OutputChoiceDialog *>(d);
            ASSERT_TRUE(c);
            testsupport::child<QRadioButton>(*c, "rbCsv")->setChecked(true);
            c->accept();
        });
        request();
        return ran;
    };
    const QDate today = QDate::currentDate();
    // The kind of itemList, the summary flag of movements and the page of priceList each select a
    // different report. For example, movements with true gives the type summary, with false the
    // per-item moves.
    const struct { std::function<void()> request; const char *expected; } cases[] = {
        {[&] { reportRequests().itemList(nullptr, {.categoryFrom = "A", .categoryTo = "Z", .kind = 0}); }, "qrCikkszam|Cikktörzs"},
        {[&] { reportRequests().itemList(nullptr, {.categoryFrom = "A", .categoryTo = "Z", .kind = 2}); }, "qrKeszlet2|Raktári készletek"},
        {[&] { reportRequests().itemList(nullptr, {.categoryFrom = "A", .categoryTo = "Z", .kind = 4}); },
         "qrKeszlet|Minimumkészlet alatti cikkek"},
        {[&] { reportRequests().itemMoves(nullptr, {true, "henger18", today, today}); }, "qrCikkKarton|Cikk karton"},
        {[&] { reportRequests().movements(nullptr, {"S", today, today, true}); }, "qrMozgasOssz|Mozgás típus összegzés"},
        {[&] { reportRequests().movements(nullptr, {"S", today, today, false}); }, "qrMozogCikk|Cikkek mozgásai"},
        {[&] { reportRequests().priceList(nullptr, {.page = 0, .byCategory = false}); }, "qrArlista_nev|Árlista"},
        {[&] { reportRequests().priceList(nullptr, {.page = 1, .byCategory = true}); }, "qrArlista2|Árlista"},
        {[&] { reportRequests().priceList(nullptr, {.page = 2}); }, "qrArlista3|Árlista"},
    };
    for (const auto &c : cases) EXPECT_EQ(runs(c.request), QString::fromUtf8(c.expected));
    reportExportHooks().delimited = saved;
}

TEST_F(StockWindowTest, ListWindowKeysRunTheirActionsFromTheGridAndTheSearchBox)
{
    // A saved day gives the snapshot browser rows to show.
    masterdata::SaveSnapshot(db(), QStringLiteral("2024.03.05"));
    const QDate today = QDate::currentDate();
    StockCardWindow card(QStringLiteral("HENGER18"));
    reports::StockChangeWindow change(today.addMonths(-1), today);
    SnapshotBrowser snapshot(QStringLiteral("2024.03.05"));
    struct Case {
        QDialog *window;
        const char *action;
        int key;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {&card, "aNyomtat", Qt::Key_P, Qt::ControlModifier},
        {&card, "aHtml", Qt::Key_H, Qt::ControlModifier},
        {&card, "aCikkszam", Qt::Key_F3, Qt::NoModifier},
        {&card, "aKorrBevet", Qt::Key_F5, Qt::ShiftModifier},
        {&card, "aKorrKiadas", Qt::Key_F6, Qt::NoModifier},
        {&card, "aExcelbe", Qt::Key_E, Qt::ControlModifier},
        {&change, "aNyomtat", Qt::Key_P, Qt::ControlModifier},
        {&change, "aNyomtatKep", Qt::Key_K, Qt::ControlModifier},
        {&change, "aExcelbe", Qt::Key_E, Qt::ControlModifier},
        {&change, "aLevel", Qt::Key_M, Qt::ControlModifier},
        {&snapshot, "aNyomtat", Qt::Key_P, Qt::ControlModifier},
    };
    for (const Case &c : cases) {
        // Failures are labelled with the window's object name and the action.
        SCOPED_TRACE(c.window->objectName().toStdString() + ' ' + c.action);
        c.window->show();
        activate(c.window);
        auto *action = child<QAction>(*c.window, c.action);
        // Only the key is under test: the action's own work (dialogs, files) stays out.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        int runs = 0;
        QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
        ListView *list = child<ListView>(*c.window, "list");
        // Each key must fire its action once from the grid and once from the search box.
        for (QWidget *target : {static_cast<QWidget *>(list->grid()), static_cast<QWidget *>(list->searchBox())}) {
            target->setFocus();
            const int before = runs;
            userKey(target, c.key, c.mods);
            EXPECT_EQ(runs, before + 1) << target->objectName().toStdString();
        }
        // Hidden again so the next case's window can take activation and focus.
        c.window->hide();
    }
}

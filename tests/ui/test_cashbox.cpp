// The cash box window: the ledger as listed, the day filter and the manual entry.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include "base/Session.h"
#include "devices/ui/CashBoxWindow.h"
#include "movements/CashBox.h"
#include "reports/ui/DateDialogs.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Each test gets a ScriptedInteraction that collects the messages and answers the questions of the
// cash box window.
class CashBoxWindowTest : public testsupport::WindowTest {
protected:
    // Writes a manual entry of the given cash type through the movements API, on the given day.
    static void manual(const char *type, double amount, const QDate &day)
    {
        movements::AddManualCashEntry(store::db(), QString::fromLatin1(type), amount, day);
    }
    // Display text of one cell of the window's list, as the user would see it.
    static QString cell(const CashBoxWindow &w, int row, int column)
    {
        return testsupport::child<ListView>(w, "list")->model()->index(row, column).data().toString();
    }
    static QStringList rowTexts(const CashBoxWindow &w, int row)
    {
        QStringList out;
        // Every column of one row, in column order.
        for (int c = 0; c < testsupport::child<ListView>(w, "list")->model()->columnCount(); ++c) out << cell(w, row, c);
        return out;
    }
    ScriptedInteraction user;
};

} // namespace

// Four rows are written, but the one with cassatip 'X' is left out, so three are listed; the
// opening, change and closing columns run as a chain.
TEST_F(CashBoxWindowTest, ListsTheLedgerWithItsFormatsAndColours)
{
    manual("F", 1234567, QDate(2024, 5, 1));
    manual("K", 1000, QDate(2024, 5, 2));
    // an entry written by posting, and one whose cash type no longer exists
    ExecSql("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, mozgas, mozgaz, prntip) "
            "VALUES ('2024-05-03', 'E', 0.4, 1233567.4, 12, 7, 'S')");
    ExecSql("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, id) VALUES ('2024-05-03', 'X', 5, 1233572.4, 0)");

    CashBoxWindow w;
    const SqlListModel *m = testsupport::child<ListView>(w, "list")->model();
    ASSERT_EQ(m->rowCount(), 3);
    QStringList headings;
    for (int c = 0; c < m->columnCount(); ++c) headings << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"dátum", "pénzmozgás", "nyitó", "változás", "záró", "mozgás", "mozg.típus"}));
    // Row 0 has nothing before it, so it opens at 0 and closes at 0 + 1 234 567.
    EXPECT_EQ(rowTexts(w, 0), (QStringList{"2024.05.01", "Befizetés", "0", "1 234 567", "1 234 567", "", ""}));
    EXPECT_EQ(rowTexts(w, 1), (QStringList{"2024.05.02", "Kifizetés", "1 234 567", "-1 000", "1 233 567", "", ""}));
    // A change of 0.4 shows as "0", and mozgaz 7 shows padded to five digits as "00007".
    EXPECT_EQ(rowTexts(w, 2), (QStringList{"2024.05.03", "Eladás", "1 233 567", "0", "1 233 567", "00007", "S"}));
    EXPECT_EQ(testsupport::child<QLabel>(w, "counterPanel")->text(), "3: 1");

    // the key colour stays on the day; only the negative change is red, yellow when selected
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // Column 0 keeps the key colour on every row.
        EXPECT_EQ(m->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), SqlListModel::keyColour());
        const QVariant fg = m->index(r, 3).data(Qt::ForegroundRole);
        const QVariant sel = m->index(r, 3).data(SqlListModel::SelectedForegroundRole);
        // Only row 1, the "K" entry with -1 000, is negative.
        if (r == 1) {
            EXPECT_EQ(fg.value<QColor>(), QColor(Qt::red));
            EXPECT_EQ(sel.value<QColor>(), QColor(Qt::yellow));
        } else {
            EXPECT_FALSE(fg.isValid());
            EXPECT_FALSE(sel.isValid());
        }
    }
}

TEST_F(CashBoxWindowTest, AmountsAreWholeWithSpacedThousands)
{
    // Column 3 is the change column; -0.4 must show as "0", not "-0", 999.5 rounds up to "1 000",
    // and 12345678.6 to "12 345 679".
    const ListColumn change = CashBoxListConfig().columns.at(3);
    const struct { double value; const char *text; } cases[] = {
        {0, "0"}, {-0.4, "0"}, {999.5, "1 000"}, {-1000, "-1 000"}, {12345678.6, "12 345 679"},
    };
    for (const auto &c : cases) EXPECT_EQ(SqlListModel::displayText(change, c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST_F(CashBoxWindowTest, DayFilterAsksTheDayAndTogglesOff)
{
    manual("F", 100, QDate(2024, 5, 1));
    manual("F", 200, QDate(2024, 5, 2));
    manual("K", 50, QDate(2024, 5, 2));
    CashBoxWindow w;
    QList<QDate> offered;
    QDate answer;
    // Stands in for the date dialog: records the day offered and returns false, meaning cancelled,
    // while answer is invalid.
    w.askDay = [&](QDate &day) {
        offered << day;
        if (!answer.isValid()) return false;
        day = answer;
        return true;
    };

    answer = QDate(2024, 5, 2);
    testsupport::child<QAction>(w, "aSzur")->trigger();
    // The day offered first is today's date.
    EXPECT_EQ(offered, QList<QDate>{QDate::currentDate()});
    EXPECT_TRUE(testsupport::child<QAction>(w, "aSzur")->isChecked());
    EXPECT_EQ(w.filterDay(), answer);
    ASSERT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2);
    // On 2 May, the 200 deposit and the 50 withdrawal remain, the withdrawal signed negative.
    EXPECT_EQ(cell(w, 0, 3), "200");
    EXPECT_EQ(cell(w, 1, 3), "-50");

    testsupport::child<QAction>(w, "aSzur")->trigger();     // off: everything again, no question
    EXPECT_FALSE(testsupport::child<QAction>(w, "aSzur")->isChecked());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 3);
    // Turning the filter off asks nothing, so only one day has been offered so far.
    EXPECT_EQ(offered.size(), 1);

    answer = QDate(2024, 4, 30);    // a day without entries
    testsupport::child<QAction>(w, "aSzur")->trigger();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 0);
    EXPECT_EQ(testsupport::child<QLabel>(w, "counterPanel")->text(), "0: 0");
    // Switched off again, so the next trigger asks once more.
    testsupport::child<QAction>(w, "aSzur")->trigger();

    answer = QDate();       // cancelled: the action unchecks, the list stays whole
    testsupport::child<QAction>(w, "aSzur")->trigger();
    EXPECT_FALSE(testsupport::child<QAction>(w, "aSzur")->isChecked());
    EXPECT_TRUE(w.filterDay().isNull());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 3);
}

TEST_F(CashBoxWindowTest, ManualEntryIsForTheAdministratorOnly)
{
    CashBoxWindow w;
    int picks = 0;
    QString type;
    // Counts how often the type picker runs and returns whatever type holds, with empty meaning
    // cancelled.
    w.pickType = [&] { ++picks; return type; };

    Beall().rendszergazda = false;
    testsupport::child<QAction>(w, "aUj")->trigger();
    EXPECT_EQ(user.texts(), QStringList{"Nincs jogosultság a művelethez"});
    // The refusal comes before the type is picked, and no row is written.
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM cassa", -1), 0);

    Beall().rendszergazda = true;
    user.shown.clear();
    // Insert in the grid is "Új sor"; first entry of an empty ledger: balance = change
    type = "F";
    user.answers << 500.0;
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Insert sent to the grid must start the same entry as the aUj action.
    QApplication::sendEvent(testsupport::child<ListView>(w, "list")->grid(), &ins);
    EXPECT_EQ(user.texts("askNumber"), QStringList{"Add meg az összeget!"});
    type = "K";             // an expense type turns the amount negative
    user.answers << 200.0;
    testsupport::child<QAction>(w, "aUj")->trigger();
    ASSERT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2);
    // First entry F 500 makes the balance 500; K 200 is stored as -200, closing at 500 - 200 =
    // 300.
    EXPECT_EQ(rowTexts(w, 1).mid(1, 4), (QStringList{"Kifizetés", "500", "-200", "300"}));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 1);
    EXPECT_EQ(cell(w, 1, 0), QDate::currentDate().toString("yyyy.MM.dd"));
    // The newest row, the one with the greatest cassa, is expected to carry id 0.
    EXPECT_EQ(SqlInt("SELECT id FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa)", -1), 0);

    // cancelling the type or the amount adds nothing
    type.clear();
    testsupport::child<QAction>(w, "aUj")->trigger();
    type = "F";
    user.answers << QVariant();
    testsupport::child<QAction>(w, "aUj")->trigger();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2);
    // Neither cancelled entry changed the balance, which stays at 300.
    EXPECT_DOUBLE_EQ(movements::CashBalance(store::db()), 300);
    EXPECT_EQ(user.texts("error"), QStringList{});
}

TEST_F(CashBoxWindowTest, SingleDateDialogWritesBackOnlyOnOk)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QDate day(2024, 2, 28);
        // A zero-delay timer only fires once the dialog's modal loop is running, so
        // activeModalWidget is the date dialog here.
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<DateInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), "Dátum megadása");
            EXPECT_EQ(d->date(), QDate(2024, 2, 28));
            testsupport::child<QDateEdit>(*d, "dtDatum")->setDate(QDate(2024, 2, 29));
            (ok ? testsupport::child<QPushButton>(*d, "btnOk") : testsupport::child<QPushButton>(*d, "btnMegsem"))->click();
        });
        // 2024 is a leap year, so 29 February is a valid date; it reaches day only through OK.
        EXPECT_EQ(Datumbe(nullptr, day), ok);
        EXPECT_EQ(day, ok ? QDate(2024, 2, 29) : QDate(2024, 2, 28));
    }
}

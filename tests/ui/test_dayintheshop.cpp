// A day in the shop: the main window driven from the keyboard on a fresh database, from the first
// partner to a reversed sale, then the stock, the stock cards, the documents and the cash box read
// back from the database. The smoke test of the stock movements.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"

#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "base/Session.h"
#include "masterdata/ui/ItemEditor.h"
#include "masterdata/ui/PartnerEditor.h"
#include "movements/Editor.h"
#include "movements/ui/DocumentEditor.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <memory>

namespace {

using testsupport::activate;

// A key press as the user makes it in the window: its shortcuts first, then its focused widget.
void key(QWidget *window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    activate(window);
    testsupport::userKey(window->focusWidget() ? window->focusWidget() : window, k, mods, text);
}

void typeText(QWidget *window, const QString &text)
{
    for (QChar c : text) key(window, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Runs trigger (a key that opens a modal window of type W) and body on that window while it is
// open; the body must close it. True when the window came and the body ran.
template <class W>
bool withModal(const std::function<void()> &trigger, const std::function<void(W *)> &body)
{
    struct State { bool live = true, ran = false; };
    auto state = std::make_shared<State>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [body, state, poll] {
        if (!state->live) {
            *poll = nullptr;
            return;
        }
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w) {
            QTimer::singleShot(1, *poll);
            return;
        }
        *poll = nullptr;
        state->ran = true;
        activate(w);
        body(w);
        if (w->isVisible()) {
            ADD_FAILURE() << W::staticMetaObject.className() << " stayed open";
            w->reject();
        }
    };
    QTimer::singleShot(0, *poll);
    trigger();
    state->live = false;
    return state->ran;
}

// Rows of a query as "a|b|c" joined by spaces; plain text so a failure prints readably.
std::string rows(const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    QSqlQuery q = store::run(sql, binds);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out.join(u' ').toStdString();
}

std::string lines(const QStringList &expected) { return expected.join(u' ').toStdString(); }

class DayInTheShop : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
        RegisterMainWindowActions();
        w = std::make_unique<MainWindow>();
        w->startSession();
        w->show();
        activate(w.get());
    }
    void TearDown() override
    {
        w.reset();
        // The handlers are program-wide: leave the other tests the main window they expect.
        for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
            const QString name = QLatin1String(d.name);
            MainWindow::setActionHandler(name, nullptr);
            for (const char *page : {"@items", "@customers", "@suppliers", "@documents"})
                MainWindow::setActionHandler(name + QLatin1String(page), nullptr);
        }
        WindowTest::TearDown();
    }

    // Insert on a partner page: the partner editor filled and OK'd. Returns the new partner's id.
    int newPartner(int pageKey, const QString &name)
    {
        key(w.get(), pageKey, Qt::AltModifier);
        EXPECT_TRUE(withModal<PartnerEditor>([&] { key(w.get(), Qt::Key_Insert); }, [&](PartnerEditor *e) {
            testsupport::child<QLineEdit>(*e, "edNev")->setText(name);
            testsupport::child<QLineEdit>(*e, "edCim")->setText(QStringLiteral("Fő utca 1."));
            testsupport::child<QPushButton>(*e, "btnOk")->click();
        })) << name.toStdString();
        return w->shownList()->currentKey().toInt();
    }

    // Insert on the item page: the item editor filled and OK'd.
    void newItem(const QString &typed, const QString &name, double nyilv, double kisker, bool service, int supplier)
    {
        key(w.get(), Qt::Key_1, Qt::AltModifier);
        EXPECT_TRUE(withModal<ItemEditor>([&] { key(w.get(), Qt::Key_Insert); }, [&](ItemEditor *e) {
            testsupport::child<QLineEdit>(*e, "edCikkszam")->setText(typed);
            testsupport::child<QLineEdit>(*e, "edNev")->setText(name);
            testsupport::child<QComboBox>(*e, "cbKategoria")->setEditText(QStringLiteral("ALT"));
            testsupport::child<QComboBox>(*e, "cbMert")->setEditText(QStringLiteral("db"));
            testsupport::child<QLineEdit>(*e, "edNyilvAr")->setText(QString::number(nyilv));
            testsupport::child<QLineEdit>(*e, "edKiskerAr")->setText(QString::number(kisker));
            testsupport::child<QCheckBox>(*e, "chFiktiv")->setChecked(service);
            if (supplier > 0) {
                user.answers << supplier;
                testsupport::child<QPushButton>(*e, "btnSzallito")->click();
            }
            testsupport::child<QPushButton>(*e, "btnOk0")->click();
        })) << typed.toStdString();
    }

    // Types in the item page's search box until the item is current.
    void findItem(const QString &prefix, const QString &code)
    {
        key(w.get(), Qt::Key_1, Qt::AltModifier);
        key(w.get(), Qt::Key_F, Qt::ControlModifier);
        w->shownList()->searchBox()->clear();
        typeText(w.get(), prefix);
        ASSERT_EQ(w->list(MainWindow::ItemsPage)->currentKey().toString(), code);
    }

    int documentId(const QString &mozgazstr)
    {
        return SqlInt(QStringLiteral("SELECT mozgas FROM mozgas WHERE mozgazstr = ?"), -1, {mozgazstr});
    }

    ScriptedInteraction user;
    std::unique_ptr<MainWindow> w;
};

} // namespace

TEST_F(DayInTheShop, ReceiveSellFastSellTakeBackAndReverseFromTheKeyboard)
{
    // Morning: the partners and the items.
    const int supplier = newPartner(Qt::Key_3, QStringLiteral("Vas Nagyker Kft."));
    const int customer = newPartner(Qt::Key_2, QStringLiteral("Kiss Anna"));
    ASSERT_GT(supplier, 0);
    ASSERT_GT(customer, 0);
    EXPECT_EQ(SqlText(QStringLiteral("SELECT vevo FROM ugyfel WHERE ugyfel = ?"), {}, {supplier}), QStringLiteral("N"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT vevo FROM ugyfel WHERE ugyfel = ?"), {}, {customer}), QStringLiteral("I"));

    newItem(QStringLiteral("csavar"), QStringLiteral("Csavar 4x40"), 80, 120, false, supplier);
    newItem(QStringLiteral("szereles"), QStringLiteral("Szerelés"), 300, 500, true, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT cikkszam, fiktiv, db, ugyfel FROM cikkszam ORDER BY cikkszam")),
              lines({QStringLiteral("CSAVAR|N|0|%1").arg(supplier), "SZERELES|I|0|"}));

    // A service cannot be received.
    findItem(QStringLiteral("sze"), QStringLiteral("SZERELES"));
    key(w.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(user.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Készlet követés nélküli terméket nem lehet bevételezni.")});
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mozgas"), -1), 0);
    user.shown.clear();

    // "Veszek ...": 10 pieces at 90 from the item's default supplier, posted in the editor.
    findItem(QStringLiteral("csa"), QStringLiteral("CSAVAR"));
    user.answers << 10.0 << 90.0;
    ASSERT_TRUE(withModal<DocumentEditor>([&] { key(w.get(), Qt::Key_B, Qt::ControlModifier); }, [&](DocumentEditor *e) {
        EXPECT_EQ(testsupport::child<QLabel>(*e, "lblSzam")->text(), QStringLiteral("B0000001"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edUgyfel")->text(), QStringLiteral("Vas Nagyker Kft."));
        EXPECT_EQ(testsupport::child<QLabel>(*e, "stSorok")->text(), QStringLiteral("1: 1"));
        key(e, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        EXPECT_EQ(e->result(), QDialog::Accepted);
    }));
    EXPECT_EQ(w->page(), MainWindow::DocumentsPage);
    const int receipt = documentId(QStringLiteral("B0000001"));
    EXPECT_EQ(w->shownList()->currentKey().toInt(), receipt);
    EXPECT_EQ(w->shownList()->currentRecord().value(QStringLiteral("konyvelve")).toString(), QStringLiteral("I"));
    EXPECT_EQ(user.texts(), (QStringList{"Add meg a mennyiséget", "Ár"})); // no partner asked
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'CSAVAR'"), -1), 10);
    user.shown.clear();

    // "Eladok...": 4 pieces to the customer, and the fitting as a second line in the editor.
    findItem(QStringLiteral("csa"), QStringLiteral("CSAVAR"));
    user.answers << customer << 4.0 << 120.0;
    const auto sellKey = [&] { key(w.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("E")); };
    ASSERT_TRUE(withModal<DocumentEditor>(sellKey, [&](DocumentEditor *e) {
        EXPECT_EQ(testsupport::child<QLabel>(*e, "lblSzam")->text(), QStringLiteral("S0000001"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edUgyfel")->text(), QStringLiteral("Kiss Anna"));
        testsupport::child<ListView>(*e, "lines")->grid()->setFocus();
        user.answers << QStringLiteral("SZERELES") << 1.0 << 500.0 << QVariant();
        key(e, Qt::Key_Insert);
        EXPECT_EQ(testsupport::child<QLabel>(*e, "stSorok")->text(), QStringLiteral("2: 2"));
        key(e, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        EXPECT_EQ(e->result(), QDialog::Accepted);
    }));
    const int sale = documentId(QStringLiteral("S0000001"));
    EXPECT_EQ(w->shownList()->currentKey().toInt(), sale);
    EXPECT_EQ(user.texts(), (QStringList{"vevo", "Add meg a mennyiséget", "Ár", "", "Add meg a mennyiséget", "Ár", ""}));
    EXPECT_DOUBLE_EQ(user.lastFreeStock, 10);
    user.shown.clear();

    // "Eladok (gyors)": the fast-sale customer from the settings, posted at once, back on the item.
    ExecSql(QStringLiteral("UPDATE beallit SET gyorsugyfel = ?"), {customer});
    LoadSettings(db(), Beall());
    ASSERT_EQ(Beall().gyorsugyfel, customer);
    findItem(QStringLiteral("csa"), QStringLiteral("CSAVAR"));
    user.answers << 1.0 << 120.0;
    key(w.get(), Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"));
    EXPECT_EQ(user.texts(), (QStringList{"Add meg a mennyiséget", "Ár", "Bizonylat könyvelése kész."}));
    EXPECT_DOUBLE_EQ(user.lastFreeStock, 6);
    EXPECT_EQ(w->page(), MainWindow::ItemsPage);
    EXPECT_EQ(w->shownList()->currentKey().toString(), QStringLiteral("CSAVAR"));
    EXPECT_DOUBLE_EQ(w->shownList()->currentRecord().value(QStringLiteral("db")).toDouble(), 5); // read again
    const int fastSale = documentId(QStringLiteral("S0000002"));
    user.shown.clear();

    // "Új visszáru": one piece back from the customer, a line from the item picker, F9 and Esc.
    user.answers << customer;
    ASSERT_TRUE(withModal<DocumentEditor>([&] { key(w.get(), Qt::Key_F5, Qt::ControlModifier); }, [&](DocumentEditor *e) {
        EXPECT_EQ(testsupport::child<QLabel>(*e, "lblCim")->text(), QStringLiteral("Visszáru"));
        testsupport::child<ListView>(*e, "lines")->grid()->setFocus();
        user.answers << QStringLiteral("CSAVAR") << 1.0 << 120.0 << QVariant();
        key(e, Qt::Key_Insert);
        key(e, Qt::Key_F9);
        EXPECT_EQ(testsupport::child<QLabel>(*e, "lblSzam")->text(), QStringLiteral("V0000001"));
        EXPECT_TRUE(testsupport::child<QCheckBox>(*e, "chkKonyvelve")->isChecked());
        key(e, Qt::Key_Escape);
    }));
    const int giveBack = documentId(QStringLiteral("V0000001"));
    EXPECT_EQ(w->page(), MainWindow::DocumentsPage);
    EXPECT_EQ(w->shownList()->currentKey().toInt(), giveBack);
    EXPECT_EQ(user.texts(), (QStringList{"vevo", "", "Add meg a mennyiséget", "Ár", ""}));
    user.shown.clear();

    // Evening: the first sale is reversed from the document page.
    key(w.get(), Qt::Key_4, Qt::AltModifier);
    ListView *docs = w->list(MainWindow::DocumentsPage);
    ASSERT_EQ(docs->model()->rowCount(), 4);
    key(w.get(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4 && docs->currentRecord().value(QStringLiteral("mozgazstr")).toString() != "S0000001"; ++i)
        key(w.get(), Qt::Key_Down);
    ASSERT_EQ(docs->currentKey().toInt(), sale);
    user.answers << true << true;
    key(w.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(user.texts(), (QStringList{"Valóban sztornózzam a bizonylatot?", "Valóban sztornózzam a bizonylatot?",
                                         "A készletek visszaállítása kész.", "Bizonylat sztornózás kész."}));
    EXPECT_EQ(docs->currentRecord().value(QStringLiteral("storno")).toString(), QStringLiteral("I"));

    // F2 shows it reversed and closed for changes.
    ASSERT_TRUE(withModal<DocumentEditor>([&] { key(w.get(), Qt::Key_F2); }, [&](DocumentEditor *e) {
        EXPECT_EQ(testsupport::child<QLabel>(*e, "lblSzam")->text(), QStringLiteral("S0000001"));
        EXPECT_TRUE(testsupport::child<QCheckBox>(*e, "chkStorno")->isChecked());
        EXPECT_TRUE(testsupport::child<QCheckBox>(*e, "chkKonyvelve")->isChecked());
        EXPECT_FALSE(testsupport::child<QAction>(*e, "aUj")->isEnabled());
        key(e, Qt::Key_Escape);
    }));
    EXPECT_TRUE(user.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(user.answers.isEmpty());

    // Stock: 10 in, 4 and 1 out, 1 back, 4 back by the reversal; the service keeps none.
    EXPECT_EQ(rows(QStringLiteral("SELECT cikkszam, db, nyilv_ar, ubeszar FROM cikkszam ORDER BY cikkszam")),
              lines({"CSAVAR|10|80|90", "SZERELES|0|300|0"}));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT dat_ubesz FROM cikkszam WHERE cikkszam = 'CSAVAR'"), {}),
              SqlText(QStringLiteral("SELECT datum FROM mozgas WHERE mozgas = ?"), {}, {receipt}));

    // Stock cards: one row per line of each posting, in id order, each opening where the last closed.
    const QString card = QStringLiteral("SELECT mozgas, sor, prntip, mozgaz, ugyfel, nyito, db, zaro, ar, torol "
                                        "FROM cikkkarton WHERE cikkszam = ? ORDER BY id");
    EXPECT_EQ(rows(card, {QStringLiteral("CSAVAR")}),
              lines({QStringLiteral("%1|1|B|1|%2|0|10|10|90|N").arg(receipt).arg(supplier),
                           QStringLiteral("%1|1|S|1|%2|10|-4|6|120|N").arg(sale).arg(customer),
                           QStringLiteral("%1|1|S|2|%2|6|-1|5|120|N").arg(fastSale).arg(customer),
                           QStringLiteral("%1|1|V|1|%2|5|1|6|120|N").arg(giveBack).arg(customer),
                           QStringLiteral("%1|1001|S|1|%2|6|4|10|120|I").arg(sale).arg(customer)}));
    EXPECT_EQ(rows(card, {QStringLiteral("SZERELES")}),
              lines({QStringLiteral("%1|2|S|1|%2|0|-1|0|500|N").arg(sale).arg(customer),
                           QStringLiteral("%1|1002|S|1|%2|0|1|0|500|I").arg(sale).arg(customer)}));
    for (const QString code : {QStringLiteral("CSAVAR"), QStringLiteral("SZERELES")}) {
        QSqlQuery q = store::run(QStringLiteral("SELECT nyito, zaro FROM cikkkarton WHERE cikkszam = ? ORDER BY id"), {code});
        double lastZaro = 0;
        while (q.next()) {
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), lastZaro) << code.toStdString();
            lastZaro = q.value(1).toDouble();
        }
        EXPECT_DOUBLE_EQ(lastZaro, SqlFloat(QStringLiteral("SELECT CASE WHEN fiktiv = 'I' THEN 0 ELSE db END FROM cikkszam "
                                                           "WHERE cikkszam = ?"), -1, {code}));
    }

    // Documents: numbered per type, totals from the lines, flags, partners.
    EXPECT_EQ(rows(QStringLiteral("SELECT mozgazstr, ugyfel, ugyfel_nev, ar, kisker_ar, nyilv_ar, konyvelve, storno, "
                                  "cassaba FROM mozgas ORDER BY mozgas")),
              lines({QStringLiteral("B0000001|%1|Vas Nagyker Kft.|900|1200|800|I|N|N").arg(supplier),
                           QStringLiteral("S0000001|%1|Kiss Anna|980|980|620|I|I|I").arg(customer),
                           QStringLiteral("S0000002|%1|Kiss Anna|120|120|80|I|N|I").arg(customer),
                           QStringLiteral("V0000001|%1|Kiss Anna|120|120|80|I|N|I").arg(customer)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT mozgas, sor, cikkszam, db, vkod, ar, kisker_ar, nyilv_ar FROM mozgas_sorok "
                                  "ORDER BY mozgas, sor")),
              lines({QStringLiteral("%1|1|CSAVAR|10|10|90|120|80").arg(receipt),
                           QStringLiteral("%1|1|CSAVAR|4|4|120|120|80").arg(sale),
                           QStringLiteral("%1|2|SZERELES|1|1|500|500|300").arg(sale),
                           QStringLiteral("%1|1|CSAVAR|1|1|120|120|80").arg(fastSale),
                           QStringLiteral("%1|1|CSAVAR|1|1|120|120|80").arg(giveBack)}));
    // The quick documents carry the delivery deadline of the settings.
    for (const int doc : {receipt, sale, fastSale}) {
        const QDate day = QDate::fromString(SqlText(QStringLiteral("SELECT datum FROM mozgas WHERE mozgas = ?"), {}, {doc}),
                                            Qt::ISODate);
        EXPECT_EQ(SqlText(QStringLiteral("SELECT szallhat FROM mozgas WHERE mozgas = ?"), {}, {doc}),
                  day.addDays(Beall().alapszallhat).toString(Qt::ISODate));
    }

    // Cash box: the sale in, the fast sale in, the return out, the reversal out; nothing for the
    // receipt (not paid from the box), and the balance chains entry by entry back to 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT mozgas, prntip, mozgaz, cassatip, osszeg, penzvan FROM cassa ORDER BY cassa")),
              lines({QStringLiteral("%1|S|1|E|980|980").arg(sale),
                           QStringLiteral("%1|S|2|E|120|1100").arg(fastSale),
                           QStringLiteral("%1|V|1|V|-120|980").arg(giveBack),
                           QStringLiteral("%1|S|1|E|-980|0").arg(sale)}));
}

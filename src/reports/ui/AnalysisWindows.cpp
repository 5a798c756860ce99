/*
 * Builds the analysis windows around AnalysisList grids. AnalysisWindow supplies the shared frame:
 * a toolbar of actions, a panel holding the first list's search box and a caption, the body, and
 * that list's status bar. Each concrete window sets column layouts and SQL, loads its rows in its
 * constructor and adds actions for the period, printing, exports or mail. Each Open function
 * except OpenFifoWindow builds and runs its window inside guarded, so a database or report error
 * while loading is shown once and the window does not open. FifoWindow runs the FIFO calculation
 * with a progress bar and lets Close stop it.
 */
#include "reports/ui/AnalysisWindows.h"

#include "base/Interaction.h"
#include "reports/Fifo.h"
#include "reports/PartnerReports.h"
#include "reports/SalesReports.h"
#include "reports/StockAlerts.h"
#include "reports/engine/PdfOutput.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/OutputChoice.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/SelectionDialogs.h"
#include "comm/ui/MailWindow.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/LanguageHook.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace reports;

namespace {

// Runs a step that reads or prints; a failure is told once.
template <typename F>
void guarded(F &&f)
{
    // Only DbError and ReportError are caught and shown; any other exception passes on to the
    // caller.
    try {
        f();
    } catch (const DbError &e) {
        ui().error(e.message());
    } catch (const ReportError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
}

// Headings are read as UTF-8 because they hold accented letters, while field names are plain
// Latin-1.
ListColumn col(const char *field, const char *heading, double share, ColumnKind kind = ColumnKind::Text)
{
    ListColumn c;
    c.field = QLatin1String(field);
    c.heading = QString::fromUtf8(heading);
    c.share = share;
    c.kind = kind;
    return c;
}

} // namespace

// ---- frame ---------------------------------------------------------------------------------------

AnalysisWindow::AnalysisWindow(const QString &name, const QString &title, QWidget *parent)
    : MiraDialog(name, parent, PlacementMode::Full, false), m_bar(new QToolBar(this)), m_caption(new QLabel(this)),
      m_panel(new QHBoxLayout)
{
    setWindowTitle(title);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont f = m_caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    m_caption->setFont(f);
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_caption->setObjectName(QStringLiteral("pnlCaption"));
    resize(760, 480);
}

QAction *AnalysisWindow::addAction(const QString &name, const QString &caption, const QKeySequence &key,
                                   std::function<void()> run, const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcut(key);
    // The shortcut works anywhere in this window, not only when the toolbar has focus.
    a->setShortcutContext(Qt::WindowShortcut);
    if (!hint.isEmpty()) a->setToolTip(hint);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_bar->addAction(a);
    // The action is also added to the window itself, so its shortcut belongs to the window as well
    // as the toolbar.
    QWidget::addAction(a);
    return a;
}

void AnalysisWindow::setCaption(const QString &text) { m_caption->setText(text); }
QString AnalysisWindow::caption() const { return m_caption->text(); }

// Call this once, because it installs the window's layout. The status bar and its counter come
// from the first list only; windows with more lists must update the counter themselves.
void AnalysisWindow::setBody(QWidget *body, AnalysisList *first)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addWidget(m_bar);
    first->searchBox()->setMaximumWidth(180);
    m_panel->addWidget(first->searchBox());
    m_panel->addWidget(m_caption, 1);
    lay->addLayout(m_panel);
    lay->addWidget(body, 1);
    lay->addWidget(first->createStatusBar(this));
}

// ---- turnover browser ----------------------------------------------------------------------------

TurnoverBrowser::TurnoverBrowser(int ugyfel, bool customers, const QDate &from, const QDate &to, QWidget *parent)
    : AnalysisWindow(QStringLiteral("frm_UgyfForg"), QStringLiteral("Ügyfél forgalma böngésző"), parent), m_ugyfel(ugyfel),
      m_customers(customers), m_from(from), m_to(to), m_pages(new QTabWidget(this))
{
    AnalysisConfig s;
    s.columns = {col("prntip", "típus", 10), col("cikkszam", "cikkszám", 25), col("cikkszam_nev", "megnevezés", 35),
                 col("osszdb", "mennyiség", 15, ColumnKind::Quantity), col("osszar", "ár", 15, ColumnKind::Money)};
    // Column 1, the item code, is the first search column on both pages.
    s.searchColumn = 1;
    s.sql = [](const QString &order) { return TurnoverSql(store::db(), false, order); };
    AnalysisConfig d;
    d.columns = {col("prntip", "típus", 7), col("mozgaz", "bizonylat", 10, ColumnKind::Integer), col("sor", "sor", 7, ColumnKind::Integer),
                 col("cikkszam", "cikkszám", 21), col("cikkszam_nev", "megnevezés", 30),
                 col("osszdb", "menny.", 12, ColumnKind::Quantity), col("osszar", "ár", 12, ColumnKind::Money)};
    d.searchColumn = 1;
    s.columns[0].align = d.columns[0].align = Qt::AlignHCenter;
    d.sql = [](const QString &order) { return TurnoverSql(store::db(), true, order); };
    m_summed = new AnalysisList(s, m_pages);
    m_detailed = new AnalysisList(d, m_pages);
    m_pages->addTab(m_summed, QStringLiteral("Összesen"));
    m_pages->addTab(m_detailed, QStringLiteral("Részletes"));
    // The detail page's search box lives hidden: the panel holds the summary's.
    m_detailed->searchBox()->hide();
    setBody(m_pages, m_summed);
    // The counter follows the page shown.
    auto *counter = findChild<QLabel *>(QStringLiteral("lblCounter"));
    connect(m_detailed, &AnalysisList::counterChanged, this, [this, counter](const QString &t) {
        if (m_pages->currentIndex() == 1) counter->setText(t);
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this, counter](int i) {
        counter->setText(i == 1 ? m_detailed->counterText() : m_summed->counterText());
    });

    addAction(QStringLiteral("aUgyfel"), QStringLiteral("Ügyfél"), Qt::Key_F3, [this] { choosePartner(); }, QStringLiteral("Ügyfél választása"));
    addAction(QStringLiteral("aIdoszak"), QStringLiteral("Időszak"), Qt::Key_F4, [this] { choosePeriod(); }, QStringLiteral("Időszak megadás"));
    addAction(QStringLiteral("aUgras"), QStringLiteral("Ugrás"), QKeySequence(), [this] { jump(); });
    addAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { print(); });
    addAction(QStringLiteral("aHtml"), QStringLiteral("Html export"), QKeySequence(QStringLiteral("Ctrl+H")), [this] { exportHtml(); });
    addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(), [this] { reject(); });
    // Enter or a double click on a detail row closes the window with that row's movement as the
    // jump target.
    connect(m_detailed, &AnalysisList::acceptRequested, this, &TurnoverBrowser::jump);
    // A load failure here leaves the constructor through its exception, which the Open function's
    // guarded catches.
    reread();
}

void TurnoverBrowser::reread()
{
    const QVariantList binds = TurnoverBinds(m_ugyfel, m_from, m_to);
    // Both pages are loaded with the same partner and period binds.
    m_summed->reload(binds);
    m_detailed->reload(binds);
    setCaption(PeriodCaption(m_from, m_to));
    auto *name = findChild<QLabel *>(QStringLiteral("lblPartner"));
    // The partner label is created on the first reread and placed between the search box and the
    // caption; later rereads only change its text.
    if (!name) {
        name = new QLabel(this);
        name->setObjectName(QStringLiteral("lblPartner"));
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        m_panel->insertWidget(1, name, 1);
    }
    name->setText(partnerName());
}

// Taken from the first summary row, so it is empty when the partner has no turnover in the period.
QString TurnoverBrowser::partnerName() const { return m_summed->model()->value(0, QStringLiteral("ugyfel_nev")).toString(); }

// The new partner is kept even if loading fails; the error is shown by guarded.
void TurnoverBrowser::setPartner(int ugyfel)
{
    m_ugyfel = ugyfel;
    guarded([&] { reread(); });
}

void TurnoverBrowser::setPeriod(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    guarded([&] { reread(); });
}

void TurnoverBrowser::choosePartner()
{
    const int id = ui().pickCustomer(m_customers);
    // A negative id means the choice was cancelled.
    if (id >= 0) setPartner(id);
}

void TurnoverBrowser::choosePeriod()
{
    QDate from = m_from, to = m_to;
    if (AskPeriod(this, from, to)) setPeriod(from, to);
}

void TurnoverBrowser::jump()
{
    // Only the detail page has movement rows to jump to.
    if (m_pages->currentIndex() != 1) return;
    const int row = m_detailed->currentRow();
    if (row < 0) return;
    // mozgas is not a shown column but is one of the query's fields, which the model keeps.
    m_jump = m_detailed->model()->value(row, QStringLiteral("mozgas")).toInt();
    accept();
}

void TurnoverBrowser::print()
{
    // Each page prints a different report; the detail one passes the negation of m_customers.
    if (m_pages->currentIndex() == 0) RunReport(this, TurnoverReport(store::db(), m_ugyfel, m_from, m_to));
    else RunReport(this, PartnerMovesDetailed(store::db(), !m_customers, m_from, m_to, m_ugyfel));
}

void TurnoverBrowser::exportHtml()
{
    const bool detail = m_pages->currentIndex() == 1;
    auto source = (detail ? m_detailed : m_summed)->rowSource();
    // The title follows the page, the subtitle is the partner's name, and osszar is the totalled
    // field.
    ExportGridHtml(this, *source, detail ? QStringLiteral("Részletes forgalom") : QStringLiteral("Összesített forgalom"),
                   partnerName(), QStringLiteral("osszar"));
}

void OpenTurnoverBrowser(QWidget *parent, int ugyfel, bool customers, const QDate &from, const QDate &to,
                         const std::function<void(int)> &jumpTo)
{
    // A negative partner asks the user, and a cancelled choice opens nothing.
    if (ugyfel < 0) ugyfel = ui().pickCustomer(customers);
    if (ugyfel < 0) return;
    int target = -1;
    guarded([&] {
        TurnoverBrowser w(ugyfel, customers, from, to, parent);
        LanguageHook(&w);
        w.exec();
        target = w.jumpTarget();
    });
    // The jump runs after the window has been destroyed, and only for a positive movement with a
    // handler.
    if (target > 0 && jumpTo) jumpTo(target);
}

// ---- ranking -------------------------------------------------------------------------------------

RankingWindow::RankingWindow(const QDate &from, const QDate &to, QWidget *parent)
    : AnalysisWindow(QStringLiteral("frm_UgyfelSorba"), QStringLiteral("Ügyfelek vásárlási értékei"), parent), m_from(from), m_to(to)
{
    AnalysisConfig c;
    c.columns = {col("ugyfel_nev", "ügyfél", 55), col("vasarlas", "vásárlások.száma", 15, ColumnKind::Integer),
                 col("netto", "érték", 15, ColumnKind::Quantity), col("atlag", "átlag", 15, ColumnKind::Money)};
    // The count, value and average columns order largest first when their titles are clicked.
    for (int i = 1; i < 4; ++i) c.columns[i].descending = true;
    c.searchColumn = 0;
    c.sql = [](const QString &) { return RankingSql(); };
    // RankingSql ignores the order field, so title clicks sort the held rows in memory.
    c.reorderBySql = false;
    m_list = new AnalysisList(c, this);
    // Only the painted column changes; the list's search column stays 0, the customer name.
    m_list->model()->setKeyColumn(2);
    setBody(m_list, m_list);
    addAction(QStringLiteral("aIdoszak"), QStringLiteral("Időszak"), QKeySequence(), [this] { choosePeriod(); }, QStringLiteral("Dátum megadás"));
    addAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtatás"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { print(); });
    addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(), [this] { reject(); });
    m_list->reload(RankingBinds(m_from, m_to));
    setCaption(PeriodCaption(m_from, m_to));
}

void RankingWindow::choosePeriod()
{
    QDate from = m_from, to = m_to;
    // A cancelled period dialog changes nothing.
    if (!AskPeriod(this, from, to)) return;
    m_from = from;
    m_to = to;
    guarded([&] { m_list->reload(RankingBinds(m_from, m_to)); });
    // The caption shows the new period even when the reload failed.
    setCaption(PeriodCaption(m_from, m_to));
}

void RankingWindow::print()
{
    // The window's rows in its order, printed or exported as the grid shows them.
    QString printer = Beall().printerEgyeb;
    const Output out = ChooseOutput(this, &printer, true);
    if (out == Output::Cancel) return;
    // The two file outputs export the grid's rows as they are; every other output runs the ranking
    // report over the model's rows in grid order.
    if (out == Output::Delimited || out == Output::Html) {
        auto source = m_list->rowSource();
        if (out == Output::Delimited) ExportDelimited(this, *source);
        else ExportGridHtml(this, *source, windowTitle(), PeriodCaption(m_from, m_to), QStringLiteral("vasarlas;netto;brutto"));
        return;
    }
    RunOptions o;
    o.ask = false;
    o.output = out;
    o.printer = printer;
    RunReport(this, RankingReport(m_from, m_to, m_list->model()->rows(), true), o);
}

void OpenRankingWindow(QWidget *parent, const QDate &from, const QDate &to)
{
    guarded([&] {
        RankingWindow w(from, to, parent);
        LanguageHook(&w);
        w.exec();
    });
}

// ---- minimum stock -------------------------------------------------------------------------------

MinStockWindow::MinStockWindow(QWidget *parent)
    : AnalysisWindow(QStringLiteral("frm_MinKeszlet"), QStringLiteral("Minimumkészlet alatti cikkek"), parent)
{
    AnalysisConfig c;
    // A smaller margin than the default 44, leaving the seven columns a little more width.
    c.margin = 40;
    c.columns = {col("cikkszam", "cikkszám", 10), col("cikkszam_nev", "megnevezés", 23), col("ugyfel_nev", "beszállító", 23),
                 col("kategoria", "kategória", 11), col("minkeszlet", "min.klt", 11, ColumnKind::Quantity),
                 col("ubeszar", "ut.besz.ár", 11, ColumnKind::Money), col("db", "készlet", 11, ColumnKind::Quantity)};
    c.sql = [](const QString &order) { return MinStockSql(store::db(), order); };
    m_list = new AnalysisList(c, this);
    setBody(m_list, m_list);
    setCaption(QStringLiteral("Minimumkészlet alatti cikkek"));
    auto *menu = new QMenu(this);
    auto *all = menu->addAction(QStringLiteral("Nyomtatás: összes, kategóriánként"), this, [this] { printAll(); });
    all->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // Added to the window as well, so Ctrl+P works without opening the menu.
    QWidget::addAction(all);
    menu->addAction(QStringLiteral("Beszállítónként"), this, [this] { printBySupplier(false); });
    menu->addAction(QStringLiteral("Beszállítónként, csak egy beszállító"), this, [this] { printBySupplier(true); });
    auto *button = new QToolButton(m_bar);
    button->setText(QStringLiteral("Nyomtatások"));
    button->setObjectName(QStringLiteral("btnNyomtatasok"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_bar->addWidget(button);
    addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(), [this] { reject(); });
    // The minimum stock query takes no binds.
    m_list->reload({});
}

// Empty category limits are passed, so the report covers every item.
void MinStockWindow::printAll() { guarded([&] { RunReport(this, MinStockReport(store::db(), QString(), QString())); }); }

void MinStockWindow::printBySupplier(bool pickOne)
{
    // -1 is passed when no single supplier was picked.
    int supplier = -1;
    if (pickOne) {
        supplier = ui().pickCustomer(false);
        // A cancelled supplier choice prints nothing.
        if (supplier < 0) return;
    }
    guarded([&] { RunReport(this, MinStockReport(store::db(), QString(), QString(), supplier)); });
}

void OpenMinStockWindow(QWidget *parent)
{
    guarded([&] {
        MinStockWindow w(parent);
        LanguageHook(&w);
        // Focus is set before exec, so typing searches the item code column at once.
        w.list()->searchBox()->setFocus();
        w.exec();
    });
}

// ---- sales ---------------------------------------------------------------------------------------

SalesWindow::SalesWindow(const QDate &from, const QDate &to, QWidget *parent)
    : AnalysisWindow(QStringLiteral("frm_ErtIdoszak"), QStringLiteral("Értékesítések időszakra"), parent), m_from(from), m_to(to)
{
    AnalysisConfig c;
    c.columns = {col("cikkszam", "cikkszám", 15), col("termekszam", "termékszám", 15), col("cikkszam_nev", "megnevezés", 25),
                 col("kategoria", "kategória", 15), col("mert", "mértékegység", 10), col("odb", "menny.", 10, ColumnKind::Quantity),
                 col("netto", "nettó", 10, ColumnKind::Money)};
    c.sql = [](const QString &order) { return SalesSql(store::db(), order); };
    m_list = new AnalysisList(c, this);
    setBody(m_list, m_list);
    addAction(QStringLiteral("aDatum"), QStringLiteral("Dátum"), QKeySequence(), [this] { choosePeriod(); }, QStringLiteral("Dátum megadás"));
    addAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtatás"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { printGrid(true); });
    addAction(QStringLiteral("aNyomtatKep"), QStringLiteral("Nyom.kép"), QKeySequence(QStringLiteral("Ctrl+K")), [this] { printGrid(false); },
              QStringLiteral("Nyomtatási kép"));
    addAction(QStringLiteral("aExcelbe"), QStringLiteral("Excelbe..."), QKeySequence(QStringLiteral("Ctrl+E")), [this] { exportDelimited(); });
    addAction(QStringLiteral("aHTML"), QStringLiteral("HTML export"), QKeySequence(QStringLiteral("Ctrl+H")), [this] { exportHtml(); });
    addAction(QStringLiteral("aLevel"), QStringLiteral("Küldés"), QKeySequence(QStringLiteral("Ctrl+M")), [this] { mail(); },
              QStringLiteral("Küldés levélben"));
    addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(), [this] { reject(); });
    // A right click on the grid shows the toolbar's actions; they are copied here, after all of
    // them have been added.
    m_list->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list->grid()->addActions(m_bar->actions());
    m_list->reload(SalesBinds(m_from, m_to));
    // The constructor's caption ends in two spaces, and the one set by choosePeriod does not.
    setCaption(periodCaption() + QStringLiteral("  "));
}

QString SalesWindow::periodCaption() const { return PeriodCaption(m_from, m_to); }

void SalesWindow::choosePeriod()
{
    QDate from = m_from, to = m_to;
    if (!AskPeriod(this, from, to)) return;
    m_from = from;
    m_to = to;
    guarded([&] { m_list->reload(SalesBinds(m_from, m_to)); });
    setCaption(periodCaption());
}

void SalesWindow::printGrid(bool printNow)
{
    m_list->print(printNow, QStringLiteral("Értékesítések időszakra"), periodCaption(), QStringLiteral("netto"));
}

void SalesWindow::exportDelimited()
{
    auto source = m_list->rowSource();
    // Ertekesites.csv is offered as the file name.
    ExportDelimited(this, *source, QStringLiteral("Ertekesites.csv"));
}

void SalesWindow::exportHtml()
{
    auto source = m_list->rowSource();
    // The period is the title and no totals row is requested.
    ExportGridHtml(this, *source, periodCaption());
}

void SalesWindow::mail()
{
    // The mail lists the rows in the grid's current order; a null quantity or value becomes 0.
    QList<SalesRow> rows;
    const AnalysisRowsModel *m = m_list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows << SalesRow{m->value(r, QStringLiteral("cikkszam")).toString(), m->value(r, QStringLiteral("cikkszam_nev")).toString(),
                         m->value(r, QStringLiteral("odb")).toDouble(), m->value(r, QStringLiteral("netto")).toDouble()};
    comm::MailDraft d;
    // The recipient comes from the settings' kEmil; OpenMailWindow opens the draft for the user.
    d.to = Beall().kEmil;
    d.subject = SalesMailSubject(periodCaption());
    d.body = SalesMailText(periodCaption(), rows);
    OpenMailWindow(this, d);
}

void OpenSalesWindow(QWidget *parent, const QDate &from, const QDate &to)
{
    guarded([&] {
        SalesWindow w(from, to, parent);
        LanguageHook(&w);
        w.exec();
    });
}

// ---- FIFO ----------------------------------------------------------------------------------------

FifoWindow::FifoWindow(const QString &categoryFrom, const QString &categoryTo, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Fifo"), parent), m_from(categoryFrom), m_to(categoryTo)
{
    setWindowTitle(QStringLiteral("FIFO számítás"));
    auto *lay = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("A FIFO készletérték számítás hosszabb időt is igénybe vehet."), this);
    text->setWordWrap(true);
    lay->addWidget(text);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("progress"));
    bar->hide();
    lay->addWidget(bar);
    auto *buttons = new QHBoxLayout;
    btnCalculate = new QPushButton(QStringLiteral("Számítás"), this);
    btnClose = new QPushButton(QStringLiteral("Bezár"), this);
    btnCalculate->setObjectName(QStringLiteral("btnSzamitas"));
    btnClose->setObjectName(QStringLiteral("btnBezar"));
    buttons->addStretch();
    buttons->addWidget(btnCalculate);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The report runs and the dialog closes only after a completed calculation; a failed or
    // stopped run leaves the dialog open.
    connect(btnCalculate, &QPushButton::clicked, this, [this] {
        if (!calculate()) return;
        RunReport(this, FifoReport(m_from + QStringLiteral(" - ") + m_to));
        accept();
    });
}

bool FifoWindow::calculate()
{
    auto *bar = findChild<QProgressBar *>(QStringLiteral("progress"));
    bar->show();
    // Disabled during the run so a second click cannot start a nested calculation from
    // processEvents.
    btnCalculate->setEnabled(false);
    bool ok = false;
    guarded([&] {
        // The window keeps painting; Esc or "Bezár" during the run stops it.
        bool stop = false;
        // The handler captures the local flag by reference, so it must be disconnected before the
        // flag goes out of scope.
        const auto conn = connect(btnClose, &QPushButton::clicked, this, [&stop] { stop = true; });
        ok = CalculateFifo(store::db(), m_from, m_to, [&](int done, int total) {
                 // A maximum of at least 1 keeps the bar from showing a busy indicator when the
                 // total is 0.
                 bar->setMaximum(std::max(total, 1));
                 bar->setValue(done);
                 // Processing events keeps the window painting and lets a Close click set the
                 // flag; returning false asks CalculateFifo to stop.
                 QApplication::processEvents();
                 return !stop;
             }) >= 0;
        disconnect(conn);
    });
    btnCalculate->setEnabled(true);
    bar->hide();
    return ok;
}

void OpenFifoWindow(QWidget *parent, const QString &categoryFrom, const QString &categoryTo)
{
    // Not wrapped in guarded, because building this dialog reads nothing from the database.
    FifoWindow w(categoryFrom, categoryTo, parent);
    LanguageHook(&w);
    w.exec();
}

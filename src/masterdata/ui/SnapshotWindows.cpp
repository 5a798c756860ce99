/*
 * Browses saved copies of the item master by date. SnapshotDateDialog lists the dates that
 * SnapshotDates reads, and SnapshotBrowser shows one date's cikkment rows, where the user can
 * switch to another date, delete the shown date, print it or export the grid. Choosing and
 * printing go through the replaceable chooseDate and printDate functions, which the constructor
 * sets at its end. OpenSnapshotBrowser chains the date dialog and the browser and opens nothing
 * when no date was chosen.
 */
#include "masterdata/ui/SnapshotWindows.h"

#include "base/Interaction.h"
#include "masterdata/StockSnapshot.h"
#include "reports/StockReports.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "store/Sql.h"
#include "widgets/LanguageHook.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/MenuStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

ListConfig snapshotConfig(const QString &datum)
{
    ListConfig c;
    c.source.table = QStringLiteral("cikkment");
    // The key is the pair of date and code, and the date is bound as a parameter, not pasted into
    // the SQL.
    c.source.filter = QStringLiteral("cikkment.datum = ?");
    c.source.binds = {datum};
    c.source.keyFields = {QStringLiteral("datum"), QStringLiteral("cikkszam")};
    c.columns = {
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 20},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 25},
        {.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória"), .share = 15},
        {.field = QStringLiteral("mert"), .heading = QStringLiteral("m.e."), .share = 10},
        {.field = QStringLiteral("nyilv_ar"), .heading = QStringLiteral("nyilv.ár"), .share = 15, .kind = ColumnKind::Money},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("db"), .share = 15, .kind = ColumnKind::Quantity},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("cikkszam");
    // Clicking a column title does not re-sort; the list stays in code order.
    c.titleClickSorts = false;
    return c;
}

} // namespace

SnapshotDateDialog::SnapshotDateDialog(QWidget *parent) : MiraDialog(QStringLiteral("frm_MentIdo"), parent)
{
    setWindowTitle(QStringLiteral("Archívum választás"));
    cbDatum = new QComboBox(this);
    cbDatum->setObjectName(QStringLiteral("cbDatum"));
    try {
        cbDatum->addItems(masterdata::SnapshotDates(store::db()));
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // With no dates, or when reading them failed, the box has no current item, so chosen() returns
    // an empty text, which the callers take as no date.
    cbDatum->setCurrentIndex(cbDatum->count() > 0 ? 0 : -1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(cbDatum);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
}

QString SnapshotDateDialog::chosen() const { return cbDatum->currentText(); }

QString ChooseSnapshotDate(QWidget *parent)
{
    SnapshotDateDialog d(parent);
    LanguageHook(&d);
    // Cancel gives an empty text, the same as an empty date list does.
    return d.exec() == QDialog::Accepted ? d.chosen() : QString();
}

void PrintStockSnapshot(QWidget *parent, const QString &datum)
{
    reports::RunReport(parent, reports::SnapshotReport(datum));
}

SnapshotBrowser::SnapshotBrowser(const QString &datum, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_CikktorzsMent"), parent, PlacementMode::Full, false), m_datum(datum)
{
    setWindowTitle(QStringLiteral("Cikktörzs mentések"));
    list = new ListView(snapshotConfig(datum), this);
    list->setObjectName(QStringLiteral("list"));
    list->model()->setKeyColumn(0);

    ListWindowActions acts(this, list->grid());
    aDatum = acts.add(QStringLiteral("aDatum"), QStringLiteral("Dátum választás"), QKeySequence(), [this] {
        // An unset chooseDate or an empty choice leaves the shown date unchanged.
        const QString d = chooseDate ? chooseDate() : QString();
        if (d.isEmpty()) return;
        try {
            showDate(d);
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    });
    aTorol = acts.add(QStringLiteral("aTorol"), QStringLiteral("Dátum törlése"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                      [this] { deleteDate(); });
    aNyomtat = acts.add(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        // Prints the date shown now, which showDate keeps in m_datum.
        if (printDate) printDate(m_datum);
    });
    aExcelbe = acts.add(QStringLiteral("aExcelbe"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        try {
            // Exports the rows the grid reads through gridRowSource; a read error is shown with a
            // "Hiba: " prefix.
            auto rows = gridRowSource(list);
            ExportDelimited(this, *rows, QString(), list);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });
    aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    popup = acts.menu;
    bindListKeys(list, {.remove = aTorol, .close = aBezar});

    QLabel *counter = nullptr;
    // createStatusBar hands back the counter and date labels through the two pointers, so both are
    // set only after this call.
    QStatusBar *status = list->createStatusBar(this, &counter, &datePanel);
    // The date takes the first panel; the counter follows it.
    status->removeWidget(datePanel);
    status->insertWidget(0, datePanel);
    datePanel->show();
    datePanel->setObjectName(QStringLiteral("datePanel"));
    counter->setObjectName(QStringLiteral("counterPanel"));
    layOutListWindow(this, {acts.bar}, list, status);

    // The defaults are set last, and the action lambdas check each one for being empty before they
    // call it.
    chooseDate = [this] { return ChooseSnapshotDate(this); };
    printDate = [this](const QString &d) { PrintStockSnapshot(this, d); };
    datePanel->setText(QStringLiteral("Dátum: ") + datum);
    resize(760, 460);
}

void SnapshotBrowser::showDate(const QString &datum)
{
    // The filter is applied before m_datum changes, so if setFilter throws, the panel and a later
    // delete still refer to the date shown before.
    list->setFilter(QStringLiteral("cikkment.datum = ?"), {datum});
    m_datum = datum;
    datePanel->setText(QStringLiteral("Dátum: ") + datum);
    list->setCurrentRow(0);
}

void SnapshotBrowser::deleteDate()
{
    // Deletes the date shown now, after a confirmation that names it.
    if (!ui().question(QStringLiteral("Valóban töröljem a ") + m_datum + QStringLiteral(" mentést?"), QStringLiteral("Megerősítés")))
        return;
    try {
        masterdata::DeleteSnapshot(store::db(), m_datum);
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void SnapshotBrowser::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

void BrowseStockSnapshot(QWidget *parent, const QString &datum)
{
    try {
        SnapshotBrowser w(datum, parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void OpenSnapshotBrowser(QWidget *parent)
{
    const QString datum = ChooseSnapshotDate(parent);
    // An empty date, from a cancel or from having no saved dates, opens no browser.
    if (!datum.isEmpty()) BrowseStockSnapshot(parent, datum);
}

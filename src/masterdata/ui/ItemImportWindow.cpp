/*
 * Builds the item-master import dialog, where the user picks a delimited source file (typed,
 * browsed, or first downloaded over HTTP to a local path), ticks the columns to import from the
 * file's header, chooses UTF8 and the decimal sign, then runs the import with a progress bar and a
 * cancel button. Choosing or downloading a file calls loadColumns, which fills the tick list.
 * startImport passes the ticked columns to ImportItemFile and hands the result lines to showLog.
 * Download and import report progress through callbacks that call keepGoing, so m_busy and
 * m_cancel are shared between the running work and the buttons. Paths and the decimal choice go
 * back to the session settings when the dialog closes.
 */
#include "masterdata/ui/ItemImportWindow.h"

#include "base/Interaction.h"
#include "widgets/MenuStyle.h"
#include "masterdata/Download.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caller connects the button and places it in its own layout.
QToolButton *browseButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    return b;
}

} // namespace

ItemImportWindow::ItemImportWindow(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_CikktorzsFrissit"), parent, PlacementMode::Position)
{
    setWindowTitle(QStringLiteral("Cikktörzs frissítés"));
    // The three path fields and the decimal choice start from these session values, and done()
    // writes them back.
    const TBeall &s = Beall();

    auto *gbLocal = new QGroupBox(QStringLiteral("Lokális hálózat"), this);
    edLocFile = new QLineEdit(s.cfLocfile, gbLocal);
    edLocFile->setObjectName(QStringLiteral("edLocFile"));
    btnBrowseLocal = browseButton(gbLocal);
    btnBrowseLocal->setObjectName(QStringLiteral("btnBrowseLocal"));
    cbUtf8 = new QCheckBox(QStringLiteral("UTF8"), gbLocal);
    cbUtf8->setObjectName(QStringLiteral("cbUtf8"));
    auto *gl = new QGridLayout(gbLocal);
    gl->addWidget(new QLabel(QStringLiteral("File teljes elérési útja"), gbLocal), 0, 0, 1, 2);
    gl->addWidget(edLocFile, 1, 0);
    gl->addWidget(btnBrowseLocal, 1, 1);
    gl->addWidget(cbUtf8, 2, 0);

    gbHttp = new QGroupBox(QStringLiteral("HTTP"), this);

    gbHttp->setObjectName(QStringLiteral("gbHttp"));
    edHttp = new QLineEdit(s.cfHttp, gbHttp);
    edHttp->setObjectName(QStringLiteral("edHttp"));
    edLocal = new QLineEdit(s.cfLocal, gbHttp);
    edLocal->setObjectName(QStringLiteral("edLocal"));
    btnBrowseSave = browseButton(gbHttp);
    btnBrowseSave->setObjectName(QStringLiteral("btnBrowseSave"));
    auto *gh = new QGridLayout(gbHttp);
    gh->addWidget(new QLabel(QStringLiteral("File linkje"), gbHttp), 0, 0, 1, 2);
    gh->addWidget(edHttp, 1, 0, 1, 2);
    gh->addWidget(new QLabel(QStringLiteral("File teljes elérési útja"), gbHttp), 2, 0, 1, 2);
    gh->addWidget(edLocal, 3, 0);
    gh->addWidget(btnBrowseSave, 3, 1);

    auto *gbAccess = new QGroupBox(QStringLiteral("Elérés"), this);
    rbLocal = new QRadioButton(QStringLiteral("Lokális hálózat, sajátgép"), gbAccess);
    rbLocal->setObjectName(QStringLiteral("rbLocal"));
    rbHttp = new QRadioButton(QStringLiteral("HTTP"), gbAccess);
    rbHttp->setObjectName(QStringLiteral("rbHttp"));
    auto *ga = new QVBoxLayout(gbAccess);
    ga->addWidget(rbLocal);
    ga->addWidget(rbHttp);
    // A stored cfSeparator of 1 selects "Pont" and any other value selects "Vessző"; done() stores
    // 1 or 0.
    auto *gbDecimal = new QGroupBox(QStringLiteral("Tizedesjel"), this);
    rbComma = new QRadioButton(QStringLiteral("Vessző"), gbDecimal);
    rbComma->setObjectName(QStringLiteral("rbComma"));
    rbPoint = new QRadioButton(QStringLiteral("Pont"), gbDecimal);
    rbPoint->setObjectName(QStringLiteral("rbPoint"));
    auto *gd = new QVBoxLayout(gbDecimal);
    gd->addWidget(rbComma);
    gd->addWidget(rbPoint);
    (s.cfSeparator == 1 ? rbPoint : rbComma)->setChecked(true);

    lbColumns = new QListWidget(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    btnDownload = new QPushButton(QStringLiteral("File letöltése Internetről"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnImport = new QPushButton(QStringLiteral("Import indítása"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QStringLiteral("Megszakítás"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel is usable only while a download or import runs; setBusy switches it.
    btnCancel->setEnabled(false);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setValue(0);

    aLetolt = new QAction(QStringLiteral("File letöltése Internetről"), this);
    aImport = new QAction(QStringLiteral("Import indítása"), this);
    aBezar = new QAction(QStringLiteral("Bezár"), this);
    aLetolt->setObjectName(QStringLiteral("aLetolt"));
    aImport->setObjectName(QStringLiteral("aImport"));
    aBezar->setObjectName(QStringLiteral("aBezar"));
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aLetolt, aImport, aBezar});

    auto *right = new QVBoxLayout;
    right->addWidget(gbLocal);
    right->addWidget(gbHttp);
    auto *radios = new QHBoxLayout;
    radios->addWidget(gbAccess);
    radios->addWidget(gbDecimal);
    right->addLayout(radios);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(lbColumns, 1);
    body->addLayout(right, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addLayout(body, 1);
    lay->addWidget(progress);

    // Both access radios share one group box, so checking either one flips rbHttp and this
    // connection shows or hides the download controls.
    connect(rbHttp, &QRadioButton::toggled, this, &ItemImportWindow::setAccess);
    connect(btnBrowseLocal, &QToolButton::clicked, this, [this] {
        // The dialog opens in the folder of the current path. An empty result means the user
        // cancelled, and nothing changes.
        const QString f = ui().openFileName(QStringLiteral("Cikktörzs import"),
                                            QStringLiteral("CSV file-ok (*.csv *.tsv *.txt);;Minden file (*)"),
                                            QFileInfo(edLocFile->text()).path());
        if (f.isEmpty()) return;
        edLocFile->setText(f);
        loadColumns();
    });
    connect(btnBrowseSave, &QToolButton::clicked, this, [this] {
        const QString f = ui().saveFileName(QStringLiteral("Cikktörzs import"), QStringLiteral("CSV file-ok (*.csv)"),
                                            QFileInfo(edLocal->text()).path());
        if (!f.isEmpty()) edLocal->setText(f);
    });
    // The header is decoded with the chosen encoding, so the column names are read again, but only
    // when the path points to an existing file.
    connect(cbUtf8, &QCheckBox::toggled, this, [this] {
        if (QFileInfo(edLocFile->text()).isFile()) loadColumns();
    });
    connect(btnDownload, &QPushButton::clicked, this, &ItemImportWindow::download);
    connect(aLetolt, &QAction::triggered, this, &ItemImportWindow::download);
    connect(btnImport, &QPushButton::clicked, this, &ItemImportWindow::startImport);
    connect(aImport, &QAction::triggered, this, &ItemImportWindow::startImport);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    // Cancelling only raises the flag. The running loop sees it at its next keepGoing call.
    connect(btnCancel, &QPushButton::clicked, this, [this] { m_cancel = true; });

    showLog = [this](const QStringList &lines) { ShowImportLog(this, lines); };

    // No radio is checked before this line, so rbHttp does not toggle and setAccess must be called
    // directly to hide the download controls.
    rbLocal->setChecked(true);
    setAccess(false);
    if (QFileInfo(edLocFile->text()).isFile()) loadColumns();
    resize(720, 420);
}

// The HTTP group stays visible either way. Only the download button and its action follow the
// access choice, and they are enabled only when no run is in progress.
void ItemImportWindow::setAccess(bool http)
{
    btnDownload->setVisible(http);
    btnDownload->setEnabled(http && !m_busy);
    aLetolt->setVisible(http);
    aLetolt->setEnabled(http && !m_busy);
}

// m_cancel is cleared both when a run starts and when it ends, so an earlier click cannot stop the
// next run. Access is applied again so the download controls follow the busy state.
void ItemImportWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel = false;
    btnImport->setEnabled(!busy);
    aImport->setEnabled(!busy);
    btnCancel->setEnabled(busy);
    setAccess(rbHttp->isChecked());
}

// Progress callbacks call this between steps. Processing events repaints the bar and lets clicks
// on Cancel and close requests reach this window. A false result tells the worker to stop.
bool ItemImportWindow::keepGoing()
{
    QApplication::processEvents();   // paints, and lets "Megszakítás" be clicked
    return !m_cancel;
}

void ItemImportWindow::done(int r)
{
    // The dialog stays open after this. The user has to close it again once the run has stopped.
    if (m_busy) {   // closing mid-run cancels it first
        m_cancel = true;
        return;
    }
    // Settings are saved on every real close, whatever the result code.
    store::changeSessionValues([this](TBeall &s) {
        s.cfLocfile = edLocFile->text();
        s.cfHttp = edHttp->text();
        s.cfLocal = edLocal->text();
        s.cfSeparator = rbPoint->isChecked() ? 1 : 0;
    });
    MiraDialog::done(r);
}

// The tick states live in the list widget, so they are copied onto m_columns by index. This works
// because loadColumns adds one list row per column in the same order. Rows beyond either count are
// ignored.
QList<masterdata::ImportColumn> ItemImportWindow::columns() const
{
    QList<masterdata::ImportColumn> out = m_columns;
    for (int i = 0; i < out.size() && i < lbColumns->count(); ++i)
        out[i].ticked = lbColumns->item(i)->checkState() == Qt::Checked;
    return out;
}

void ItemImportWindow::loadColumns()
{
    QList<masterdata::ImportColumn> cols;
    try {
        cols = masterdata::ReadImportColumns(edLocFile->text(), cbUtf8->isChecked());
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    if (cols.isEmpty()) return;   // no header: the list stays as it was
    m_columns = cols;
    lbColumns->clear();
    for (const masterdata::ImportColumn &c : m_columns) {
        auto *item = new QListWidgetItem(u'[' + c.name + u']', lbColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
        // A maintained column keeps the check state the reader gave it, and columns() still
        // reports that state, but the user cannot change it.
        if (c.maintained) {
            // Shown, but never offered: the program keeps these fields itself.
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
            // The "db" column gets its own tooltip: it only sets the opening stock of new items.
            item->setToolTip(c.name == QLatin1String("db") ? QStringLiteral("Csak az új cikkek nyitókészlete")
                                                           : QStringLiteral("A program tartja karban, nem importálható"));
        }
    }
}

// Returns false when a run is already going, when the download fails, or when it is cancelled.
// Progress is counted in thousandths: with 250 of 1000 expected bytes received, the bar shows 250.
// When the size is unknown, a maximum of 0 turns the bar into a busy indicator.
bool ItemImportWindow::download()
{
    if (m_busy) return false;
    setBusy(true);
    progress->setValue(0);
    const masterdata::DownloadOutcome r =
        masterdata::DownloadFile(edHttp->text(), edLocal->text(), [this](qint64 got, qint64 expected) {
            progress->setMaximum(expected > 0 ? 1000 : 0);
            if (expected > 0) progress->setValue(int(got * 1000 / expected));
            return keepGoing();
        });
    setBusy(false);
    // The maximum may have been left at 0, so it is reset; otherwise the idle bar would keep
    // animating.
    progress->setMaximum(100);
    progress->setValue(0);
    switch (r.status) {
    case masterdata::DownloadStatus::CreateFailed:
        ui().error(QStringLiteral("File létrehozási hiba: ") + r.message);
        return false;
    case masterdata::DownloadStatus::Failed:
        ui().error(QStringLiteral("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\nspeciális proxibeállítások szükségesek\r\n")
                   + r.message);
        return false;
    case masterdata::DownloadStatus::Cancelled:
        return false;
    case masterdata::DownloadStatus::Ok:
        break;
    }
    // A downloaded file becomes the import source, and its header is read at once.
    edLocFile->setText(edLocal->text());
    loadColumns();
    ui().info(QStringLiteral("File betöltés kész."));
    return true;
}

bool ItemImportWindow::startImport()
{
    if (m_busy) return false;
    // Columns the importer does not know are unticked in the list itself. That way columns()
    // reports them as unticked and the user sees which ones were dropped.
    for (int i = 0; i < m_columns.size() && i < lbColumns->count(); ++i)
        if (!m_columns[i].known) lbColumns->item(i)->setCheckState(Qt::Unchecked);
    masterdata::ImportOptions options;
    options.utf8 = cbUtf8->isChecked();
    options.decimalSign = rbPoint->isChecked() ? 1 : 0;
    masterdata::ImportResult result;
    bool imported = false;
    setBusy(true);
    progress->setMaximum(1000);
    try {
        // The result is filled in as the import runs. A false return means the progress callback
        // stopped it.
        imported = masterdata::ImportItemFile(store::db(), Beall(), edLocFile->text(), columns(), options, result,
                                              [this](qint64 done, qint64 total) {
                                                  progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
                                                  return keepGoing();
                                              });
    } catch (const DbError &e) {
        // The controls are re-enabled before the error box so the window is usable again
        // afterwards.
        setBusy(false);
        progress->setValue(0);
        ui().error(e.message());   // nothing was imported
        return false;
    }
    setBusy(false);
    progress->setValue(0);
    if (!imported) return false;   // cancelled: rolled back
    // showLog is an assignable std::function and may have been cleared, hence the check.
    if (showLog) showLog(masterdata::ImportLogLines(result));
    return true;
}

// The window is modal and lives on the stack, so this returns only after "Bezár" or a close.
void ShowImportLog(QWidget *parent, const QStringList &lines)
{
    MiraDialog d(QStringLiteral("frm_Naplo"), parent);
    d.setWindowTitle(QStringLiteral("Napló"));
    auto *memo = new QPlainTextEdit(&d);
    memo->setReadOnly(true);
    memo->setPlainText(lines.join(u'\n'));
    auto *close = new QPushButton(QStringLiteral("Bezár"), &d);
    QObject::connect(close, &QPushButton::clicked, &d, &QDialog::accept);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(memo, 1);
    lay->addWidget(close, 0, Qt::AlignRight);
    d.resize(480, 420);
    d.exec();
}

// Runs the import window modally and reports nothing back. The caller re-reads its own data.
void ImportItems(QWidget *parent)
{
    ItemImportWindow w(parent);
    w.exec();
}

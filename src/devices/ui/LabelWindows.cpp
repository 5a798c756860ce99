/*
 * Builds one label window for two sources on a single list: the item table with a label count for
 * each item, or the lines of one document with a count to print for each line. A count is edited
 * in the grid and stored by a cell writer; the model's cellWritten signal then recounts the sum
 * shown in the status bar. Printing re-reads that sum and checks it, together with the printer and
 * the label file, through checkLabelPrint. It then builds the label rows and passes them to
 * printLabels, and puts the cursor back on the row it stood on. The printer, label file and
 * used-field boxes start from the stored label settings, and they are written back whenever the
 * window closes.
 */
#include "devices/ui/LabelWindows.h"

#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/LanguageHook.h"
#include "widgets/ListView.h"
#include "widgets/MenuStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace devices;

namespace {

// A row that still has labels to print.
const QColor kPending(0xE6, 0xF2, 0xFF);

// Only items not marked deleted (torolve = 'N') are listed. mayWrite comes from the session's
// write right, so without that right the vkod count is the only editable column.
ListConfig itemConfig(bool mayWrite)
{
    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    c.source.filter = QStringLiteral("cikkszam.torolve = 'N'");
    // The item master fields are item maintenance; the label count is open to everyone.
    c.columns = {
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 20},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 35, .editable = mayWrite},
        {.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória"), .share = 12, .editable = mayWrite},
        {.field = QStringLiteral("szarmazas"), .heading = QStringLiteral("származás"), .share = 11, .editable = mayWrite},
        {.field = QStringLiteral("kisker_ar"), .heading = QStringLiteral("ker.ár"), .share = 11, .kind = ColumnKind::Money,
         .editable = mayWrite},
        {.field = QStringLiteral("vkod"), .heading = QStringLiteral("vonalkód db"), .share = 11, .kind = ColumnKind::Integer,
         .editable = true},
    };
    c.margin = 40;
    c.sortField = QStringLiteral("cikkszam");
    return c;
}

// The lines of one document, bound by its id. The item name comes through a left join, so a line
// whose item is missing still shows, with an empty name. The order stays on the line number
// because clicking a column title does not re-sort.
ListConfig lineConfig(int mozgas)
{
    ListConfig c;
    c.source.table = QStringLiteral("mozgas_sorok");
    c.source.from = QStringLiteral("mozgas_sorok LEFT OUTER JOIN cikkszam ON (cikkszam.cikkszam = mozgas_sorok.cikkszam)");
    c.source.filter = QStringLiteral("mozgas_sorok.mozgas = ?");
    c.source.binds = {mozgas};
    c.columns = {
        {.field = QStringLiteral("sor"), .heading = QStringLiteral("sor"), .share = 5, .kind = ColumnKind::Integer},
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 27},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 38,
         .expr = QStringLiteral("cikkszam.cikkszam_nev")},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("db"), .share = 15, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("vkod"), .heading = QStringLiteral("nyomtatni"), .share = 15, .kind = ColumnKind::Integer,
         .editable = true},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("sor");
    c.titleClickSorts = false;
    c.focusBoxAfterSort = false;
    return c;
}

// Runs a query each time the session's owner name is empty, so it costs nothing once that name is
// known. Each print calls it again.
QString ownerName()
{
    // Known since start-up as a rule; read from the table when a session started without it (the
    // live record changes only through the settings' own functions).
    if (!Beall().tulajdonos.isEmpty()) return Beall().tulajdonos;
    return SqlText(QStringLiteral("SELECT tulajdonos FROM tulajdonos LIMIT 1"), QString());
}

} // namespace

// The dialog name (frm_Dymo or frm_VKod) follows the source. For DocumentLines, start must hold
// the document id. For Items, it may hold an item code to move to once the list is built.
LabelWindow::LabelWindow(Source source, const QVariant &start, QWidget *parent)
    : MiraDialog(source == Items ? QStringLiteral("frm_Dymo") : QStringLiteral("frm_VKod"), parent, PlacementMode::Full, false),
      m_source(source)
{
    const bool items = source == Items;
    setWindowTitle(items ? QStringLiteral("Dymo címkenyomtatás") : QStringLiteral("Vonalkód nyomtatás (Dymo címkenyomtató)"));
    if (!items) m_mozgas = start.toInt();

    provideSampleLabel(programIni(), Beall().shippedFiles(), Beall().workFolder);
    const LabelSettings stored = readLabelSettings(programIni(), Beall().workFolder);
    ownerName();

    list = new ListView(items ? itemConfig(Beall().iras) : lineConfig(m_mozgas), this);

    list->setObjectName(QStringLiteral("list"));
    SqlListModel *model = list->model();
    if (items) {
        // An item with a label count above zero gets the pending background. A count of zero or
        // below keeps the default colours.
        model->setColourRule([](const SqlListModel::Row &r) {
            RowColours c;
            if (r.value(QStringLiteral("vkod")).toInt() > 0) c.background = kPending;
            return c;
        });
        // Every editable item column goes through storeItemLabelField, keyed by the row's item
        // code: the master fields when mayWrite is set, and the count always. The code column
        // itself has no editable flag.
        model->setCellWriter([](const SqlListModel::Row &r, const QString &field, const QVariant &value) {
            storeItemLabelField(store::db(), Beall(), r.value(QStringLiteral("cikkszam")).toString(), field, value);
        });
        list->searchRow()->insertWidget(0, new QLabel(QStringLiteral("Keresés"), this));
    } else {
        // vkod is the only editable column on document lines, so the field name is ignored. The
        // value is stored as a count for this document id and line number.
        model->setCellWriter([](const SqlListModel::Row &r, const QString &, const QVariant &value) {
            storeLineLabelCount(store::db(), r.value(QStringLiteral("mozgas")).toInt(), r.value(QStringLiteral("sor")).toInt(),
                                value.toInt());
        });
        // The first column, the line number sor, serves as the row key.
        model->setKeyColumn(0);
        list->setSearchMode(SearchMode::Off);
        list->searchBox()->setEnabled(false);
        list->searchBox()->hide();
        // Lines are neither added nor deleted here: Insert and Ctrl+Delete find no receiver.
    }
    // Each stored cell recounts the sum, so the status bar follows the edits.
    connect(model, &SqlListModel::cellWritten, this, &LabelWindow::updateSum);
    // Both an edit request and Enter open the editor on the current cell. Enter therefore never
    // accepts the dialog. Nothing happens when no cell is current.
    auto editCurrent = [this] {
        QTableView *g = list->grid();
        if (g->currentIndex().isValid()) g->edit(g->currentIndex());
    };
    connect(list, &ListView::editRequested, this, editCurrent);
    connect(list, &ListView::acceptRequested, this, editCurrent);

    aReset = windowAction(this, "aReset", QStringLiteral("Alaphelyzet"), QKeySequence(Qt::CTRL | Qt::Key_R));
    aNyomtat = windowAction(this, "aNyomtat", QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P));
    aBeallit = windowAction(this, "aBeallit", items ? QStringLiteral("Beállítások") : QStringLiteral("Beállítás"),
                      QKeySequence(Qt::ALT | Qt::Key_Return));
    aBezar = windowAction(this, "aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape));
    aBezar->setShortcutContext(Qt::WidgetShortcut);     // Esc reaches it through the list
    connect(aReset, &QAction::triggered, this, &LabelWindow::reset);
    connect(aNyomtat, &QAction::triggered, this, &LabelWindow::print);
    connect(aBeallit, &QAction::triggered, this, [this] { showSettings(cbPrinter); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    // The list's close request goes through aBezar to reject(). done() then still writes the
    // settings.
    connect(list, &ListView::closeRequested, aBezar, &QAction::trigger);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aReset, aNyomtat, aBeallit, aBezar});

    // The settings panel, hidden until asked for.
    pnlBeallit = new QWidget(this);
    pnlBeallit->setObjectName(QStringLiteral("pnlBeallit"));
    auto *settingsLay = new QHBoxLayout(pnlBeallit);
    settingsLay->setContentsMargins(0, 0, 0, 0);
    auto *files = new QGridLayout;
    cbPrinter = new QComboBox(pnlBeallit);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->setEditable(true);
    // The combo is editable and the stored printer is set as text, so a name that is not among the
    // installed printers stays as it was saved.
    cbPrinter->addItems(QPrinterInfo::availablePrinterNames());
    cbPrinter->setCurrentText(stored.printer);
    cbPrinter->setMinimumWidth(220);
    edFile = new QLineEdit(stored.file, pnlBeallit);
    edFile->setObjectName(QStringLiteral("edFile"));
    btnFile = new QToolButton(pnlBeallit);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setText(QStringLiteral("..."));
    connect(btnFile, &QToolButton::clicked, this, &LabelWindow::browse);
    files->addWidget(new QLabel(QStringLiteral("Nyomtató"), pnlBeallit), 0, 0);
    files->addWidget(cbPrinter, 0, 1, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("Cimke file"), pnlBeallit), 1, 0);
    files->addWidget(edFile, 1, 1);
    files->addWidget(btnFile, 1, 2);
    files->setRowStretch(2, 1);
    auto *fields = new QGroupBox(QStringLiteral("Használt mezők"), pnlBeallit);
    auto *fieldsLay = new QGridLayout(fields);
    // The boxes are laid out in columns of four: field i goes to row i % 4, column i / 4. For
    // example, field 5 lands in row 1 of column 1.
    for (int i = 0; i < kLabelFieldCount; ++i) {
        chkMezo[i] = new QCheckBox(labelFields()[i].caption, fields);
        chkMezo[i]->setObjectName(QStringLiteral("chk_") + labelFields()[i].key);
        chkMezo[i]->setChecked(stored.used[i]);
        fieldsLay->addWidget(chkMezo[i], i % 4, i / 4);
    }
    btnHide = new QToolButton(pnlBeallit);
    btnHide->setObjectName(QStringLiteral("btnHide"));
    btnHide->setText(QStringLiteral("×"));
    btnHide->setToolTip(QStringLiteral("Beállítások elrejtése"));
    connect(btnHide, &QToolButton::clicked, pnlBeallit, &QWidget::hide);
    settingsLay->addLayout(files, 1);
    settingsLay->addWidget(fields);
    settingsLay->addWidget(btnHide, 0, Qt::AlignTop);
    pnlBeallit->hide();

    // createStatusBar fills stCounter and stSum, which are used straight after, so the status bar
    // must be made before them.
    QStatusBar *status = list->createStatusBar(this, &stCounter, &stSum);

    stCounter->setObjectName(QStringLiteral("stCounter"));

    stSum->setObjectName(QStringLiteral("stSum"));
    stSupplier = new QLabel(QStringLiteral("Címkenyomtatás: tagjet (CUPS nyomtató vagy PDF)"), status);
    stSupplier->setObjectName(QStringLiteral("stSupplier"));
    stFile = new QLabel(stored.file, status);
    stFile->setObjectName(QStringLiteral("stFile"));
    status->addWidget(stSupplier);
    status->addWidget(stFile, 1);
    // The status bar follows the file name as it is typed in the panel, before anything is saved.
    connect(edFile, &QLineEdit::textChanged, stFile, &QLabel::setText);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addWidget(bar);
    lay->addWidget(pnlBeallit);
    lay->addWidget(list, 1);
    lay->addWidget(status);

    // The first sum is counted before the window shows. With an item code as start, the item list
    // then moves to that item.
    updateSum();
    if (items && !start.toString().isEmpty()) list->locateKey(start.toString());
    resize(items ? 760 : 640, 460);
    LanguageHook(this);
}

// Read from the widgets at call time, so print() and done() use what the panel shows, even if it
// is still hidden.
LabelSettings LabelWindow::settings() const
{
    LabelSettings s;
    s.printer = cbPrinter->currentText();
    s.file = edFile->text();
    for (int i = 0; i < kLabelFieldCount; ++i) s.used[i] = chkMezo[i]->isChecked();
    return s;
}

// On a DbError the message is shown and the earlier m_sum stays in the status text. The initial
// value is 0.
void LabelWindow::updateSum()
{
    try {
        m_sum = m_source == Items ? itemLabelSum(store::db()) : documentLabelSum(store::db(), m_mozgas);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    stSum->setText(QStringLiteral("Nyomtatandó cimkék száma: %1").arg(m_sum));
}

// Clears the counts on every item, or on this document's lines, and then re-reads the list. The
// sum is recounted even after a failed reset, so the status bar shows what the store holds.
void LabelWindow::reset()
{
    try {
        if (m_source == Items) resetItemLabels(store::db());
        else resetDocumentLabels(store::db(), m_mozgas);
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    updateSum();
}

// The panel stays open until its × button hides it. focus may be null.
void LabelWindow::showSettings(QWidget *focus)
{
    pnlBeallit->show();
    if (focus) focus->setFocus();
}

// The dialog starts in the work folder when the field is empty, otherwise in the current file's
// folder. Cancelling leaves the field unchanged. A name without a suffix gets .lwl, so "polc"
// becomes "polc.lwl".
void LabelWindow::browse()
{
    const QString dir = edFile->text().isEmpty() ? Beall().workFolder : QFileInfo(edFile->text()).absolutePath();
    QString name = ui().openFileName(QStringLiteral("Cimke file megnyitás"), QStringLiteral("Cimke file-ok (*.lwl)"), dir);
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".lwl");
    edFile->setText(name);
}

// The sum is recounted first so the check sees the latest counts. A missing printer or file opens
// the panel on the field at fault. Other refusals only show their text.
void LabelWindow::print()
{
    updateSum();
    const LabelSettings s = settings();
    const LabelRefusal refusal = checkLabelPrint(m_sum, s.printer, s.file);
    if (refusal != LabelRefusal::None) {
        ui().error(refusalText(refusal));
        if (refusal == LabelRefusal::NoPrinter) showSettings(cbPrinter);
        else if (refusal == LabelRefusal::NoFile) showSettings(edFile);
        return;
    }
    // The current item code is taken before printing so the cursor can be put back afterwards. An
    // empty code skips that step.
    const QString code = list->currentRecord().value(QStringLiteral("cikkszam")).toString();
    try {
        // Item rows follow the list's current sort field and direction, so the labels come out in
        // the order shown on screen. Document rows take no sort arguments.
        const QList<LabelRow> rows = m_source == Items
            ? itemLabelRows(store::db(), list->model()->sortField(), list->model()->sortDescending(), Beall().formatft, ownerName())
            : documentLabelRows(store::db(), m_mozgas, Beall().formatft, ownerName());
        QString error;
        // A failed print reports its reason through error. A DbError while the rows are read is
        // shown by the catch below.
        if (!printLabels(s, rows, Beall().workFolder, Beall().programFolder, &error)) ui().error(error);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // Back on the row that was current (for document lines, the first line of its item).
    if (code.isEmpty()) return;
    // Items are found by key. For lines, locateExact finds the first row with that item code, and
    // a negative result leaves the cursor where it is. A DbError here is ignored because printing
    // has already run.
    try {
        if (m_source == Items) list->locateKey(code);
        else if (const int row = list->model()->locateExact(QStringLiteral("cikkszam"), code); row >= 0) list->setCurrentRow(row);
    } catch (const DbError &) {
    }
}

void LabelWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

void LabelWindow::done(int r)
{
    // Runs on every close, whether accept, reject or Esc, so the panel's printer, file and fields
    // are stored each time.
    writeLabelSettings(programIni(), settings());
    MiraDialog::done(r);
}

// The window is modal and lives on the stack. A DbError thrown while the list is built is shown,
// and no window opens.
void OpenItemLabels(QWidget *parent, const QString &cikkszam)
{
    try {
        LabelWindow w(LabelWindow::Items, cikkszam, parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void OpenDocumentLabels(QWidget *parent, int mozgas)
{
    try {
        LabelWindow w(LabelWindow::DocumentLines, mozgas, parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

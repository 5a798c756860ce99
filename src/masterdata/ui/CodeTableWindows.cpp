/*
 * Runs the four code tables through one list window and one edit dialog. codeTableSettings holds
 * one row per table with texts, columns and behaviour flags, and listConfig turns that row into
 * the ListView setup, taking source table and sort field from codeTableDef. CodeTableWindow shows
 * the list and runs insert, edit and delete. Each of these is gated by a right named action@table,
 * opens CodeEditDialog, and reloads the list on the saved code. PickCode runs the window modally
 * and returns the current code only when it closes with accept. OpenCodeTable checks the table's
 * open right first and opens it without picking.
 */
#include "masterdata/ui/CodeTableWindows.h"

#include "admin/Rights.h"
#include "base/Interaction.h"
#include "base/Messages.h"
#include "base/Session.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/ListView.h"
#include "widgets/ListWindowFrame.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using masterdata::CodeRow;
using masterdata::codeTableDef;

// The array is indexed by static_cast<int>(which), so row i must hold the settings of the
// enumerator whose value is i; the .which fields list them as Origin, Category, Unit, CashBoxType.
const CodeTableSettings &codeTableSettings(masterdata::CodeTable which)
{
    // clang-format off
    static const CodeTableSettings settings[] = {
        {.which = masterdata::CodeTable::Origin, .openAction = "aSzarmazas",
         .listName = "frm_TorzsSzarmazas", .caption = "Származás", .heading = "Származások  ",
         .columns = {{.field = "szarmazas", .heading = "kód", .share = 33},
                     {.field = "szarmazas_nev", .heading = "származás neve", .share = 67}},
         .titleClickSorts = true, .focusBoxAfterSort = true, .focusBoxOnShow = true, .findAction = true,
         .enterInBoxToGrid = true, .selectTextOnBoxFocus = true, .startExact = false,
         .editName = "frm_TorzsSzarmazas_Szerkeszt", .editCaption = "Termék származás szerkesztés",
         .codeLabel = "Azonosító", .nameLabel = "Származás", .nameFirst = false},
        {.which = masterdata::CodeTable::Category, .openAction = "aKategoria",
         .listName = "frm_TorzsKategoria", .caption = "Termék kategóriák", .heading = "Kategóriák  ",
         .columns = {{.field = "kategoria", .heading = "kód", .share = 33},
                     {.field = "kategoria_nev", .heading = "kategória", .share = 67}},
         .titleClickSorts = true, .focusBoxAfterSort = true, .focusBoxOnShow = true, .findAction = true,
         .enterInBoxToGrid = true, .selectTextOnBoxFocus = true, .startExact = false,
         .editName = "frm_TorzsKategoria_Szerkeszt", .editCaption = "Termék kategória szerkesztés",
         .codeLabel = "Azonosító", .nameLabel = "Termék kategória", .nameFirst = false},
        {.which = masterdata::CodeTable::Unit, .openAction = "aMe",
         .listName = "frm_TorzsMe", .caption = "Mértékegységek", .heading = "Mértékegységek  ",
         .columns = {{.field = "mert", .heading = "m.e.", .share = 100}},
         .titleClickSorts = false, .focusBoxAfterSort = true, .focusBoxOnShow = true, .findAction = true,
         .enterInBoxToGrid = true, .selectTextOnBoxFocus = true, .startExact = false,
         .editName = "frm_TorzsMe_Szerkeszt", .editCaption = "Mértékegységek",
         .codeLabel = "Mértékegység", .nameLabel = {}, .nameFirst = false},
        {.which = masterdata::CodeTable::CashBoxType, .openAction = "aKasszaTipus",
         .listName = "frm_TorzsCassatip", .caption = "Cassa típusok", .heading = "Kassza típusok  ",
         .columns = {{.field = "cassatip", .heading = "kód", .share = 25},
                     {.field = "cassatip_nev", .heading = "kasszatípus", .share = 50},
                     {.field = "szorzo", .heading = "szorzó", .share = 25, .kind = ColumnKind::Integer}},
         .titleClickSorts = true, .focusBoxAfterSort = false, .focusBoxOnShow = false, .findAction = false,
         .enterInBoxToGrid = false, .selectTextOnBoxFocus = false, .startExact = true,
         .editName = "frm_TorzsCassatip_Szerkeszt", .editCaption = "Cassa típus szerkesztés",
         .codeLabel = "jel", .nameLabel = "név", .nameFirst = true},
    };
    // clang-format on
    return settings[static_cast<int>(which)];
}

namespace {


ListConfig listConfig(const CodeTableSettings &s)
{
    const masterdata::CodeTableDef &t = codeTableDef(s.which);
    ListConfig c;
    c.source.table = t.table;
    c.columns = s.columns;
    c.margin = 44;
    // Lists start sorted by the table's code field.
    c.sortField = t.codeField;
    c.titleClickSorts = s.titleClickSorts;
    c.focusBoxAfterSort = s.focusBoxAfterSort;
    c.enterInBoxToGrid = s.enterInBoxToGrid;
    c.selectTextOnBoxFocus = s.selectTextOnBoxFocus;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CodeEditDialog::CodeEditDialog(masterdata::CodeTable which, const CodeRow &row, bool isNew, QWidget *parent)
    : MiraDialog(codeTableSettings(which).editName, parent, PlacementMode::Position), m_which(which), m_new(isNew),
      m_original(row.code)
{
    const CodeTableSettings &s = codeTableSettings(which);
    const masterdata::CodeTableDef &t = codeTableDef(which);
    setWindowTitle(s.editCaption);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);

    // Created in the order shown, which is the order Enter and Tab follow.
    const auto addName = [&] {
        edNev = new QLineEdit(row.name, this);
        edNev->setObjectName(QStringLiteral("edNev"));
        form->addRow(s.nameLabel, edNev);
    };
    // The name box appears only when the table has a name field: before the code box when
    // nameFirst is set, which only the cash-box row sets, after it otherwise.
    if (!t.nameField.isEmpty() && s.nameFirst) addName();
    edKod = new QLineEdit(row.code, this);
    edKod->setObjectName(QStringLiteral("edKod"));
    form->addRow(s.codeLabel, edKod);
    if (!t.nameField.isEmpty() && !s.nameFirst) addName();
    limitToField(edKod, t.table, t.codeField);
    if (edNev) limitToField(edNev, t.table, t.nameField);
    // Only tables with hasSign get the direction box; a stored szorzo below 0 checks Kiadás, zero
    // or above checks Bevétel.
    if (t.hasSign) {
        auto *box = new QGroupBox(QStringLiteral("irány"), this);
        auto *bl = new QHBoxLayout(box);
        rbBevetel = new QRadioButton(QStringLiteral("Bevétel"), box);
        rbKiadas = new QRadioButton(QStringLiteral("Kiadás"), box);
        rbBevetel->setObjectName(QStringLiteral("rbBevetel"));
        rbKiadas->setObjectName(QStringLiteral("rbKiadas"));
        bl->addWidget(rbBevetel);
        bl->addWidget(rbKiadas);
        (row.szorzo < 0 ? rbKiadas : rbBevetel)->setChecked(true);
        lay->addWidget(box);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnMegsem);
    lay->addLayout(buttons);

    if (t.folding == masterdata::CodeFolding::Capitals) forceCase(edKod);
    // The filter passes focus-out of the code box to codeLeft.
    edKod->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &CodeEditDialog::okClicked);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    // Width 360, height taken from the layout.
    resize(360, sizeHint().height());
}

bool CodeEditDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == edKod && e->type() == QEvent::FocusOut) codeLeft();
    // The base result is returned so the focus event is still handled as usual.
    return MiraDialog::eventFilter(o, e);
}

void CodeEditDialog::codeLeft()
{
    const QString folded = masterdata::foldCode(m_which, edKod->text());
    // The text is replaced only when folding changed it.
    if (folded != edKod->text()) edKod->setText(folded);
}

void CodeEditDialog::okClicked()
{
    // Folding again covers a save reached while the code box still holds the focus.
    codeLeft();
    CodeRow row;
    row.code = edKod->text();
    if (edNev) row.name = edNev->text();
    // szorzo is set only when the direction box exists: -1 for Kiadás, 1 otherwise.
    if (rbKiadas) row.szorzo = rbKiadas->isChecked() ? -1 : 1;
    try {
        // An update passes m_original, so a changed code rewrites the row stored under the old
        // code.
        if (m_new) masterdata::insertCodeRow(store::db(), m_which, row);
        else masterdata::updateCodeRow(store::db(), m_which, m_original, row);
    } catch (const DbError &e) {
        // On refusal the dialog stays open with the typed values.
        ui().error(store::failureText(msg::kBadInput, e));
        return;
    }
    // savedCode returns this code so the list can reposition on it.
    m_saved = row.code;
    accept();
}

// ---------------------------------------------------------------------------------------------

CodeTableWindow::CodeTableWindow(masterdata::CodeTable which, const QString &startCode, bool picking, QWidget *parent)
    : MiraDialog(codeTableSettings(which).listName, parent, PlacementMode::Full, false), m_s(codeTableSettings(which)), m_picking(picking)
{
    setWindowTitle(m_s.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    heading = listHeading(m_s.heading, this);

    heading->setObjectName(QStringLiteral("heading"));

    list = new ListView(listConfig(m_s), this);

    list->setObjectName(QStringLiteral("list"));
    ListWindowActions acts(this, list->grid());
    aUj = acts.add(QStringLiteral("aUj"), QStringLiteral("Új sor"), QKeySequence(Qt::Key_Insert), [this] { newRow(); });
    aSzerkeszt = acts.add(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2), [this] { editRow(); });
    aTorol = acts.add(QStringLiteral("aTorol"), QStringLiteral("Sor törlése"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                      [this] { deleteRow(); });
    // Kereső is created for every table but acts only where findAction is set; the window-wide
    // shortcut context keeps Ctrl+F working while focus is in a child widget.
    aKereso = acts.add(QStringLiteral("aKereso"), QStringLiteral("Kereső"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        if (m_s.findAction) list->focusSearch();
    });
    aKereso->setShortcutContext(Qt::WindowShortcut);
    addAction(aKereso);
    aElfogad = acts.add(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), QKeySequence(Qt::Key_Return), [this] { acceptRow(); });
    // Elfogad exists in every window but is enabled and shown only when picking.
    aElfogad->setEnabled(picking);
    aElfogad->setVisible(picking);
    aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    QStatusBar *status = list->createStatusBar(this, &counterPanel);

    counterPanel->setObjectName(QStringLiteral("counterPanel"));

    layOutListWindow(this, {heading, acts.bar}, list, status);

    bindListKeys(list, {.insert = aUj, .edit = aSzerkeszt, .remove = aTorol, .close = aBezar});
    connect(list, &ListView::acceptRequested, this, &CodeTableWindow::acceptRow);
    // A double click accepts in a picker and opens the editor in maintenance mode.
    connect(list, &ListView::rowDoubleClicked, this, [this] { m_picking ? acceptRow() : editRow(); });
    // Where Enter in the search box does not move to the grid (the cash-box row), it accepts
    // directly; acceptRow ignores it when not picking.
    if (!m_s.enterInBoxToGrid) connect(list, &ListView::searchEnterPressed, this, &CodeTableWindow::acceptRow);

    // startExact chooses between an equal match on the code field and a prefix match; no match
    // (-1) leaves the list where it opened.
    if (!startCode.isEmpty()) {
        const int row = m_s.startExact ? list->model()->locateExact(codeTableDef(which).codeField, startCode)
                                       : list->model()->locatePrefix(startCode);
        if (row >= 0) list->setCurrentRow(row);
    }
    // Set after positioning, so the counter reflects the starting row.
    counterPanel->setText(list->counterText());
    // The single-column unit list opens narrower, 400 instead of 480.
    resize(which == masterdata::CodeTable::Unit ? 400 : 480, 400);
}

QString CodeTableWindow::currentCode() const
{
    const SqlListModel::Row r = list->currentRecord();
    // Without a current row the code is empty.
    return r.isValid() ? r.value(codeTableDef(m_s.which).codeField).toString() : QString();
}

int CodeTableWindow::currentSign() const
{
    const SqlListModel::Row r = list->currentRecord();
    // szorzo is read by field name; without a current row the result is 0.
    return r.isValid() ? r.value(QStringLiteral("szorzo")).toInt() : 0;
}

bool CodeTableWindow::allowed(const char *action) const
{
    // For example, aTorol on a table named t checks the right "aTorol@t".
    return admin::CheckRight(QLatin1String(action) + QLatin1Char('@') + codeTableDef(m_s.which).table);
}

void CodeTableWindow::reloadAt(const QString &code)
{
    try {
        // Refresh then locate the saved code, so the inserted or edited row becomes current; a
        // read failure is shown rather than thrown.
        list->refresh();
        list->locateKey(code);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void CodeTableWindow::newRow()
{
    if (!allowed("aUj")) return;
    CodeEditDialog d(m_s.which, CodeRow{}, true, this);
    if (d.exec() == QDialog::Accepted) reloadAt(d.savedCode());
}

void CodeTableWindow::editRow()
{
    if (!allowed("aSzerkeszt")) return;
    // Edit and delete need a current row.
    if (list->currentRow() < 0) return;
    const QString code = currentCode();
    try {
        // The row is read fresh from the store, not taken from the list; when the read fails the
        // error is shown and no dialog opens.
        CodeEditDialog d(m_s.which, masterdata::readCodeRow(store::db(), m_s.which, code), false, this);
        if (d.exec() == QDialog::Accepted) reloadAt(d.savedCode());
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void CodeTableWindow::deleteRow()
{
    if (!allowed("aTorol")) return;
    if (list->currentRow() < 0) return;
    // Deletion needs the user's confirmation.
    if (!ui().question(msg::kConfirmDeleteRow, QStringLiteral("Megerősítés"))) return;
    try {
        masterdata::deleteCodeRow(store::db(), m_s.which, currentCode());
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void CodeTableWindow::acceptRow()
{
    // Closes with accept only in a picker with a current row, so Enter in maintenance mode does
    // nothing here.
    if (m_picking && list->currentRow() >= 0) accept();
}

void CodeTableWindow::showEvent(QShowEvent *e)
{
    // Column widths are applied on the first show only, after the base class has placed the
    // window; later shows skip them.
    const bool first = !m_shown;
    m_shown = true;
    MiraDialog::showEvent(e);
    if (first) list->applyColumnWidths();
    // Each show puts the focus in the search box or, for tables without focusBoxOnShow, on the
    // grid.
    if (m_s.focusBoxOnShow) list->focusSearch();
    else list->grid()->setFocus();
}

void CodeTableWindow::done(int r)
{
    MiraDialog::done(r);
}

// ---------------------------------------------------------------------------------------------

QString PickCode(QWidget *parent, masterdata::CodeTable which, const QString &code, bool picking, int *szorzo)
{
    try {
        CodeTableWindow w(which, code, picking, parent);
        // Any close other than accept gives an empty code and leaves *szorzo untouched.
        if (w.exec() != QDialog::Accepted) return {};
        // The sign is read only when the caller passed somewhere to put it.
        if (szorzo) *szorzo = w.currentSign();
        return w.currentCode();
    } catch (const DbError &e) {
        ui().error(e.message());
        return {};
    }
}

void OpenCodeTable(QWidget *parent, masterdata::CodeTable which)
{
    // Without the table's open right nothing opens; PickCode then runs with picking false and its
    // result is dropped.
    if (!admin::CheckRight(codeTableSettings(which).openAction)) return;
    PickCode(parent, which, QString(), false);
}

QString PickOrigin(QWidget *parent, const QString &code, bool picking) { return PickCode(parent, masterdata::CodeTable::Origin, code, picking); }
QString PickCategory(QWidget *parent, const QString &code, bool picking) { return PickCode(parent, masterdata::CodeTable::Category, code, picking); }
QString PickUnit(QWidget *parent, const QString &code, bool picking) { return PickCode(parent, masterdata::CodeTable::Unit, code, picking); }
QString PickCashBoxType(QWidget *parent, const QString &code, bool picking)
{
    return PickCode(parent, masterdata::CodeTable::CashBoxType, code, picking);
}
QString PickCashBoxTypeAndSign(QWidget *parent, const QString &code, bool picking, int &szorzo)
{
    // szorzo is written only when the window is accepted.
    return PickCode(parent, masterdata::CodeTable::CashBoxType, code, picking, &szorzo);
}

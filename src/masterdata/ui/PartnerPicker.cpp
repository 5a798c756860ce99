/*
 * Lists the live customers or suppliers in a modal picker with two modes. Search mode lets the
 * list's own prefix search move along the name order, and filter mode rebuilds the list's
 * condition through partnerFilter on each text change. Insert and F2 open the partner editor
 * without the mobile mask, and Ctrl+Del deletes at once; after each, the list is refreshed. The
 * mode starts from the session value uvFindMode and is written back on close, and PickCustomer
 * returns the current row's id and name when the dialog is accepted.
 */
#include "masterdata/ui/PartnerPicker.h"

#include "base/Interaction.h"
#include "base/Session.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/ListNarrowing.h"
#include "masterdata/ui/PartnerEditor.h"
#include "masterdata/ui/PartnerWindows.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "widgets/Dialog.h"
#include "widgets/ListView.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString kSearchHint = QStringLiteral("Kereső mód, a sorrend szerint keres");
const QString kFilterHint = QStringLiteral("Szűrés mód: a névben, kapcsolatban, telefonban keres tetszőleges szövegrészletet");

ListConfig pickerConfig(bool customers)
{
    const masterdata::PartnerFilter f = masterdata::partnerFilter(customers);
    ListConfig c;
    c.source.table = QStringLiteral("ugyfel");
    c.source.filter = f.where;
    c.source.binds = f.binds;
    // The shares add up to 100; the ugyfel id is not shown, yet currentId reads it from the row
    // record.
    c.columns = {{.field = QStringLiteral("ugyfel_nev"), .heading = QStringLiteral("ügyfél"), .share = 25},
                 {.field = QStringLiteral("kapcsolat"), .heading = QStringLiteral("kapcsolattartó"), .share = 15},
                 {.field = QStringLiteral("telefon"), .heading = QStringLiteral("telefon"), .share = 15},
                 {.field = QStringLiteral("cim_irsz"), .heading = QStringLiteral("irsz"), .share = 10},
                 {.field = QStringLiteral("cim_varos"), .heading = QStringLiteral("város"), .share = 15},
                 {.field = QStringLiteral("cim_cim"), .heading = QStringLiteral("cím"), .share = 20}};
    c.margin = 44;
    c.countLater = true; // a filter keystroke shows the first rows; the length follows when typing pauses
    c.sortField = QStringLiteral("ugyfel_nev");
    return c;
}

} // namespace

PartnerPicker::PartnerPicker(bool customers, QWidget *parent) : MiraDialog(QStringLiteral("frm_UgyfelValaszt"), parent, PlacementMode::Full, false), m_customers(customers)
{
    setWindowTitle(QStringLiteral("Ügyfél választása"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    list = new ListView(pickerConfig(customers), this);

    list->setObjectName(QStringLiteral("list"));
    // The helper object lives only during the constructor, while its bar and menu are parented to
    // the dialog.
    ListWindowActions acts(this, list->grid());
    aUj = acts.add(QStringLiteral("aUj"), QStringLiteral("Új ügyfél"), QKeySequence(Qt::Key_Insert), [this] { newPartner(); });
    aSzerkeszt = acts.add(QStringLiteral("aSzerkeszt"), QStringLiteral("Ügyfél szerkesztése"), QKeySequence(Qt::Key_F2),
                          [this] { editPartner(); });
    aTorol = acts.add(QStringLiteral("aTorol"), QStringLiteral("Ügyfél törlése"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                      [this] { deletePartner(); });
    aKereso = acts.add(QStringLiteral("aKereso"), QStringLiteral("Kereső"), QKeySequence(Qt::CTRL | Qt::Key_F),
                       [this] { list->focusSearch(); });
    // Only Ctrl+F is made window-wide and added to the dialog, so it reaches the search box from
    // any control; the other keys come through bindListKeys.
    aKereso->setShortcutContext(Qt::WindowShortcut);
    addAction(aKereso);
    aElfogad = acts.add(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), QKeySequence(Qt::Key_Return),
                        [this] { acceptCurrent(); });
    aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    const PickerControls pc = addPickerControls(this, list, QStringLiteral("Keresés"), QStringLiteral("Szűrés"));
    rbKereso = pc.search;
    rbSzuro = pc.filter;
    counterPanel = pc.counter;
    hintPanel = pc.hint;
    layOutListWindow(this, {acts.bar}, list, pc.status);

    bindListKeys(list, {.insert = aUj, .edit = aSzerkeszt, .remove = aTorol, .accept = aElfogad, .close = aBezar,
                        .enterInBoxAccepts = true});
    // Only filter mode reacts to text changes; in search mode the list's own Prefix search handles
    // the text.
    connect(list, &ListView::searchTextChanged, this, [this](const QString &t) {
        if (!m_searchMode) applyFilter(t);
    });
    connect(rbKereso, &QRadioButton::clicked, this, [this] { setSearchMode(true); });
    connect(rbSzuro, &QRadioButton::clicked, this, [this] { setSearchMode(false); });

    resize(720, 440);
    // This is called last because it uses the radio buttons, the hint panel and the list built
    // above, and it runs the first filter.
    setSearchMode(Beall().uvFindMode);
}

void PartnerPicker::setSearchMode(bool search)
{
    // Switching mode clears the box and filters with the empty text, so nothing carries over:
    // filtering with "kov" and then switching to search shows all partners again.
    m_searchMode = search;
    rbKereso->setChecked(search);
    rbSzuro->setChecked(!search);
    hintPanel->setText(search ? kSearchHint : kFilterHint);
    list->setSearchMode(search ? SearchMode::Prefix : SearchMode::Off);
    list->searchBox()->clear();
    applyFilter(QString());
    list->focusSearch();
}

void PartnerPicker::applyFilter(const QString &text)
{
    const masterdata::PartnerFilter f = masterdata::partnerFilter(m_customers, text);
    try {
        // partnerFilter gives the where and binds for the kind and text; listNarrowing passes its
        // index lookup on, and the list asks for it only when its own walk needs it.
        list->setFilterFromFirstRow(f.where, f.binds, masterdata::listNarrowing(f));
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

int PartnerPicker::currentId() const
{
    const SqlListModel::Row r = list->currentRecord();
    // -1 is the no-row value that every caller here tests for.
    return r.isValid() ? r.value(QStringLiteral("ugyfel")).toInt() : -1;
}

QString PartnerPicker::currentName() const
{
    const SqlListModel::Row r = list->currentRecord();
    return r.isValid() ? r.value(QStringLiteral("ugyfel_nev")).toString() : QString();
}

void PartnerPicker::newPartner()
{
    // Clearing the box first drops any filter text, so the refreshed list can also hold the new
    // row that locateKey moves to.
    list->searchBox()->clear();
    PartnerEditor d(masterdata::newPartner(m_customers, Beall()), false, this);
    if (d.exec() != QDialog::Accepted) return;
    try {
        list->refresh();
        list->locateKey(d.partner().ugyfel);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void PartnerPicker::editPartner()
{
    const int id = currentId();
    if (id < 0) return;
    try {
        // The row is read again from the database, not from the list.
        PartnerEditor d(masterdata::readPartner(store::db(), id), false, this);
        if (d.exec() != QDialog::Accepted) return;
        list->refresh();
        list->locateKey(id);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void PartnerPicker::deletePartner()
{
    // The picker deletes without asking; the pages ask.
    const int id = currentId();
    if (id < 0) return;
    try {
        masterdata::deletePartner(store::db(), id);
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void PartnerPicker::acceptCurrent()
{
    // Enter with no current row does nothing, so the dialog is never accepted without a partner.
    if (currentId() >= 0) accept();
}

void PartnerPicker::showEvent(QShowEvent *e)
{
    // Column widths are applied only on the first show, after the base class has placed the
    // window; focus returns to the search box on every show.
    const bool first = !m_shown;
    m_shown = true;
    MiraDialog::showEvent(e);
    if (first) list->applyColumnWidths();
    list->focusSearch();
}

void PartnerPicker::done(int r)
{
    // The mode is saved whether the dialog was accepted or not.
    store::changeSessionValues([this](TBeall &b) { b.uvFindMode = m_searchMode; });
    MiraDialog::done(r);
}

// ---------------------------------------------------------------------------------------------

int PickCustomer(QWidget *parent, bool customers, QString *name)
{
    try {
        PartnerPicker w(customers, parent);
        if (w.exec() != QDialog::Accepted) return -1;
        if (name) *name = w.currentName();
        return w.currentId();
    } catch (const DbError &e) {
        ui().error(e.message());
        return -1;
    }
}

void RegisterPartnerPicker()
{
    // The picker takes the active window as its parent, which Qt gives as null when no window of
    // the application is active.
    QtInteraction::customerPicker() = [](bool customers) { return PickCustomer(QApplication::activeWindow(), customers); };
}

/*
 * Runs a modal search over one target and returns the key of the chosen row. The dialog has two
 * tabs: one for the search text and method, and one with a result list that starts out empty.
 * "Keres" turns the target, the method and the text into a condition and applies it to the list.
 * If rows come back, it selects the first one, enables "Megvan" and switches to the result tab; if
 * none come back, it reports that and returns to the text. The dialog is accepted only while the
 * list has a valid current key, and DetailedSearch hands that key to the caller.
 */
#include "masterdata/ui/DetailedSearch.h"

#include "base/Interaction.h"
#include "masterdata/ui/ItemWindows.h"
#include "masterdata/ui/ListNarrowing.h"
#include "widgets/Dialog.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using masterdata::SearchMethod;
using masterdata::SearchTarget;

namespace {

// Builds the result list for the target: code and name columns for Items, and customer and contact
// columns for any other target.
ListConfig resultConfig(SearchTarget target)
{
    ListConfig c;
    c.source.table = masterdata::DetailedSearchTable(target);
    c.source.filter = QStringLiteral("1 = 0"); // nothing until the first search
    if (target == SearchTarget::Items)
        c.columns = {{.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 30},
                     {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 70}};
    else
        c.columns = {{.field = QStringLiteral("ugyfel_nev"), .heading = QStringLiteral("ügyfél"), .share = 55},
                     {.field = QStringLiteral("kapcsolat"), .heading = QStringLiteral("kapcsolattartó"), .share = 45}};
    c.margin = 40;
    c.countLater = true; // a filter keystroke shows the first rows; the length follows when typing pauses
    c.sortField = masterdata::DetailedSearchKey(target);    // the first column of the table
    c.searchBeforeFirstSort = false;
    return c;
}

} // namespace

// Builds the "Keresés" page as tab 0 and the "Eredmény" page as tab 1; search() switches between
// them by these indices.
DetailedSearchDialog::DetailedSearchDialog(SearchTarget target, QWidget *parent) : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("frm_Keres"));
    setWindowTitle(QStringLiteral("Részletes keresése"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto *page = new QWidget;
    edSzoveg = new QLineEdit;
    edSzoveg->setObjectName(QStringLiteral("edSzoveg"));
    edSzoveg->setMaxLength(100);
    auto *group = new QGroupBox(QStringLiteral(" Módszer "));
    rbBarhol = new QRadioButton(QStringLiteral("Bárhol előforduló (cikkszámban is)"));
    rbBarhol->setObjectName(QStringLiteral("rbBarhol"));
    rbEleje = new QRadioButton(QStringLiteral("A mező elején (csak megnevezésben)"));
    rbEleje->setObjectName(QStringLiteral("rbEleje"));
    rbEgyezo = new QRadioButton(QStringLiteral("A mezővel teljesen egyező (csak megnevezésben)"));
    rbEgyezo->setObjectName(QStringLiteral("rbEgyezo"));
    // Anywhere is preselected, which is also what method() returns when neither of the other two
    // buttons is checked.
    rbBarhol->setChecked(true);
    auto *gl = new QVBoxLayout(group);
    for (QRadioButton *b : {rbBarhol, rbEleje, rbEgyezo}) gl->addWidget(b);
    btnKeres = new QPushButton(QStringLiteral("Keres"));
    btnKeres->setObjectName(QStringLiteral("btnKeres"));
    btnKeres->setDefault(true);
    btnBezar1 = new QPushButton(QStringLiteral("Bezár"));
    btnBezar1->setObjectName(QStringLiteral("btnBezar1"));
    auto *b1 = new QHBoxLayout;
    b1->addStretch(1);
    b1->addWidget(btnKeres);
    b1->addWidget(btnBezar1);
    auto *pl = new QVBoxLayout(page);
    pl->addWidget(new QLabel(QStringLiteral("Keresendő szöveg")));
    pl->addWidget(edSzoveg);
    pl->addWidget(group);
    pl->addStretch(1);
    pl->addLayout(b1);
    tabs->addTab(page, QStringLiteral("Keresés"));

    auto *result = new QWidget;
    list = new ListView(resultConfig(target), result);
    list->setObjectName(QStringLiteral("list"));
    // Hiding the list's own search box and turning its search mode off leaves the "Keres" page as
    // the only way to set the filter.
    list->searchBox()->hide();
    list->setSearchMode(SearchMode::Off);
    btnMegvan = new QPushButton(QStringLiteral("Megvan"));
    btnMegvan->setObjectName(QStringLiteral("btnMegvan"));
    // Stays disabled until a search returns rows.
    btnMegvan->setEnabled(false);
    // With auto-default off, a focused "Megvan" or "Bezár" does not take Enter away from the
    // default "Keres" button.
    btnMegvan->setAutoDefault(false);
    btnBezar2 = new QPushButton(QStringLiteral("Bezár"));
    btnBezar2->setObjectName(QStringLiteral("btnBezar2"));
    btnBezar2->setAutoDefault(false);
    auto *b2 = new QHBoxLayout;
    b2->addStretch(1);
    b2->addWidget(btnMegvan);
    b2->addWidget(btnBezar2);
    auto *rl = new QVBoxLayout(result);
    rl->addWidget(list, 1);
    rl->addLayout(b2);
    tabs->addTab(result, QStringLiteral("Eredmény"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs);

    connect(btnKeres, &QPushButton::clicked, this, [this] { search(); });
    connect(btnBezar1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBezar2, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes accepted only when a row is current, so the caller never gets an accepted
    // dialog with an empty key.
    connect(btnMegvan, &QPushButton::clicked, this, [this] {
        if (foundKey().isValid()) accept();
    });
    // Double-click and the list's accept request both go through the button's click(), which does
    // nothing while the button is disabled; before a successful search they are ignored.
    connect(list, &ListView::rowDoubleClicked, btnMegvan, &QPushButton::click);
    connect(list, &ListView::acceptRequested, btnMegvan, &QPushButton::click);
    connect(list, &ListView::closeRequested, this, &QDialog::reject);
    resize(420, 320);
}

// The checks run in order Eleje, then Egyezo; anything else counts as Anywhere.
SearchMethod DetailedSearchDialog::method() const
{
    if (rbEleje->isChecked()) return SearchMethod::Start;
    if (rbEgyezo->isChecked()) return SearchMethod::Exact;
    return SearchMethod::Anywhere;
}

bool DetailedSearchDialog::search()
{
    const masterdata::SqlCondition c = masterdata::DetailedSearchFilter(m_target, method(), edSzoveg->text());
    // If applying the filter throws DbError, the error is shown and the method returns false; the
    // tabs and the button keep their state.
    try {
        // A fragment looked for in seven fields: seldom one most rows hold, so the index first.
        list->setFilterFromFirstRow(c.where, c.binds, masterdata::listNarrowing(c, true));
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    // An empty result disables "Megvan", shows the error and sends the user back to tab 0 with the
    // cursor in the text, ready to change it.
    if (list->model()->rowCount() == 0) {
        btnMegvan->setEnabled(false);
        ui().error(QStringLiteral("Nincs ilyen sor, keresés sikertelen"));
        tabs->setCurrentIndex(0);
        edSzoveg->setFocus();
        return false;
    }
    // Making the first row current gives foundKey() a value straight away, so "Megvan" can accept
    // without another click in the grid.
    list->setCurrentRow(0);
    btnMegvan->setEnabled(true);
    tabs->setCurrentIndex(1);
    list->grid()->setFocus();
    return true;
}

QVariant DetailedSearchDialog::foundKey() const { return list->currentKey(); }

// The first-show work is guarded by m_shown, so fonts, conventions, placement and column widths
// are applied once. Focus returns to the text on every show.
void DetailedSearchDialog::showEvent(QShowEvent *e)
{
    if (!m_shown) {
        m_shown = true;
        applyFontSize(this);
        // Enter in the text runs "Keres" (the default button) instead of moving on.
        applyDialogConventions(this, false);
        // Bottom-right corner on the main window's bottom-right corner (also when a picker opened it).
        QWidget *anchor = parentWidget() ? parentWidget()->window() : nullptr;
        // Any visible QMainWindow replaces the parent's window as the anchor; if there are
        // several, the last one in the list wins. With neither, the dialog keeps its default
        // position.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible()) anchor = w;
        if (anchor) {
            const QRect main = anchor->frameGeometry();
            const QRect own = frameGeometry();
            // The +1 is needed because QRect::right() is left + width - 1. For a main window at x
            // 0 that is 1000 wide, right() is 999, and a 420-wide dialog moves to x 580, so its
            // right edge is also 999.
            move(main.right() - own.width() + 1, main.bottom() - own.height() + 1);
        }
        list->applyColumnWidths();
    }
    // Focus is set after the base showEvent has run.
    QDialog::showEvent(e);
    edSzoveg->setFocus();
}

// Returns an empty QVariant when the dialog is cancelled or a DbError escapes construction or
// exec; otherwise it returns the key of the current row.
QVariant DetailedSearch(QWidget *parent, SearchTarget target)
{
    try {
        DetailedSearchDialog d(target, parent);
        if (d.exec() != QDialog::Accepted) return {};
        return d.foundKey();
    } catch (const DbError &e) {
        ui().error(e.message());
        return {};
    }
}

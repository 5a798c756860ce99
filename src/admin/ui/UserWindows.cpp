/*
 * Provides the user administration windows. UsersWindow lists the felhasznalo table in a ListView
 * with four flag columns drawn as icons, binds keys to new, edit, delete and close, and keeps the
 * column widths fitted to the grid. New and edit open UserEditor, which loads an existing user by
 * name, saves through admin::SaveUser with both password entries, and on success keeps the saved
 * name so the list can reload and select it. OpenUsersWindow checks the right before showing the
 * window modally.
 */
#include "admin/ui/UserWindows.h"

#include "admin/Rights.h"
#include "admin/ui/AdminWindows.h"
#include "base/Interaction.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Flag columns show a yes or no mark 32 pixels from the cell's left edge instead of the letter.
class FlagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the normal cell background, selection and focus with the text removed, then an apply
    // icon for "I" and a cancel icon for any other value, at most 16 pixels square and centred
    // vertically; e.g. a 20-pixel row gives a 16-pixel icon at y+2. The clip keeps the icon inside
    // narrow cells.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        // EditRole reads the stored letter rather than any display form of it.
        const bool yes = index.data(Qt::EditRole).toString() == QLatin1String("I");
        p->save();
        p->setClipRect(option.rect);
        const QIcon icon = style->standardIcon(yes ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
        const int size = qMin(16, option.rect.height() - 2);
        const QRect r(option.rect.x() + 32, option.rect.y() + (option.rect.height() - size) / 2, size, size);
        icon.paint(p, r);
        p->restore();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

UserEditor::UserEditor(const QString &originalName, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_FelhasznaloSzerkeszt"), parent, PlacementMode::Position), m_original(originalName)
{
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edFelhasznalo = new QLineEdit;
    edFelhasznalo->setObjectName(QStringLiteral("edFelhasznalo"));
    edFelhasznalo->setMaxLength(admin::kMaxUserName);
    form->addRow(QStringLiteral("Felhasználó"), edFelhasznalo);
    chkRendszergazda = new QCheckBox(QStringLiteral("Rendszergazda"));
    chkRendszergazda->setObjectName(QStringLiteral("chkRendszergazda"));
    chkIras = new QCheckBox(QStringLiteral("Törzsadattárakat szerkesztheti"));
    chkIras->setObjectName(QStringLiteral("chkIras"));
    chkNyomtathat = new QCheckBox(QStringLiteral("Listázhat, nyomtathat"));
    chkNyomtathat->setObjectName(QStringLiteral("chkNyomtathat"));
    chkCikkszerkeszt = new QCheckBox(QStringLiteral("Cikktörzset szerkesztheti"));
    chkCikkszerkeszt->setObjectName(QStringLiteral("chkCikkszerkeszt"));
    // Empty labels place the check boxes under the input column.
    for (QCheckBox *c : {chkRendszergazda, chkIras, chkNyomtathat, chkCikkszerkeszt}) form->addRow(QString(), c);
    edJelszo = new QLineEdit;
    edJelszo->setObjectName(QStringLiteral("edJelszo"));
    edJelszo2 = new QLineEdit;
    edJelszo2->setObjectName(QStringLiteral("edJelszo2"));
    for (QLineEdit *e : {edJelszo, edJelszo2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(admin::kMaxPassword);
    }
    form->addRow(QStringLiteral("Jelszó"), edJelszo);
    form->addRow(QStringLiteral("Jelszó még egyszer"), edJelszo2);
    lay->addLayout(form);
    lay->addLayout(okCancelRow(btnOk, btnMegsem));
    setTabOrder(edFelhasznalo, chkRendszergazda);
    setTabOrder(chkRendszergazda, chkIras);
    setTabOrder(chkIras, chkNyomtathat);
    setTabOrder(chkNyomtathat, chkCikkszerkeszt);
    setTabOrder(chkCikkszerkeszt, edJelszo);
    setTabOrder(edJelszo, edJelszo2);
    setTabOrder(edJelszo2, btnOk);
    setTabOrder(btnOk, btnMegsem);
    connect(btnOk, &QPushButton::clicked, this, &UserEditor::okClicked);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);

    // An empty name means a new user, so every box starts empty and unchecked. Otherwise the
    // stored record fills the name and flags; the password boxes are never filled from it.
    if (!originalName.isEmpty()) {
        const admin::UserRecord u = admin::readUser(store::db(), originalName);
        edFelhasznalo->setText(u.felhasznalo);
        chkRendszergazda->setChecked(u.rendszergazda);
        chkIras->setChecked(u.iras);
        chkNyomtathat->setChecked(u.nyomtathat);
        chkCikkszerkeszt->setChecked(u.cikkszerkeszt);
    }
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void UserEditor::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    edFelhasznalo->setFocus();
}

void UserEditor::keyPressEvent(QKeyEvent *e)
{
    // Enter on a check box moves on like in the text boxes instead of pressing OK.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && qobject_cast<QCheckBox *>(focusWidget())) {
        focusNextChild();
        return;
    }
    MiraDialog::keyPressEvent(e);
}

void UserEditor::okClicked()
{
    admin::UserRecord u;
    u.felhasznalo = edFelhasznalo->text();
    u.rendszergazda = chkRendszergazda->isChecked();
    u.iras = chkIras->isChecked();
    u.nyomtathat = chkNyomtathat->isChecked();
    u.cikkszerkeszt = chkCikkszerkeszt->isChecked();
    // m_original tells SaveUser which record is being saved (empty for a new one); only on success
    // is the typed name kept for savedName, and a false result leaves the dialog open.
    if (admin::SaveUser(store::db(), m_original, u, edJelszo->text(), edJelszo2->text())) {
        m_saved = u.felhasznalo;
        accept();
    }
}

// ---------------------------------------------------------------------------------------------

UsersWindow::UsersWindow(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Felhasznalo"), parent, PlacementMode::Full)
{
    setWindowTitle(QStringLiteral("Felhasználók adatai"));
    ListConfig c;
    c.source = {.table = QStringLiteral("felhasznalo")};
    c.columns = {{.field = QStringLiteral("felhasznalo"), .heading = QStringLiteral("felhasználó")},
                 {.field = QStringLiteral("iras"), .heading = QStringLiteral("törzs.szerk.")},
                 {.field = QStringLiteral("rendszergazda"), .heading = QStringLiteral("Rendszergazda")},
                 {.field = QStringLiteral("nyomtathat"), .heading = QStringLiteral("Listázhat, nyomtathat")},
                 {.field = QStringLiteral("cikkszerkeszt"), .heading = QStringLiteral("cikk.szerkeszt")}};
    c.sortField = QStringLiteral("felhasznalo");
    c.focusBoxAfterSort = false;
    m_list = new ListView(c, this);
    // The window has no search: the grid alone takes the keys.
    m_list->setSearchMode(SearchMode::Off);
    m_list->searchBox()->hide();
    QTableView *grid = m_list->grid();
    // Columns 1 to 4 are the flag fields in the order of c.columns; column 0 keeps the default
    // text.
    for (int col = 1; col < 5; ++col) grid->setItemDelegateForColumn(col, new FlagDelegate(grid));
    // Sends the viewport's resize events to eventFilter, which refits the columns.
    grid->viewport()->installEventFilter(this);

    ListWindowActions acts(this, grid);
    QAction *aUj = acts.add(QStringLiteral("aUj"), QStringLiteral("Új Felhasználó"), QKeySequence(Qt::Key_Insert), [this] { newUser(); });
    QAction *aSzerkeszt = acts.add(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2), [this] { editUser(); });
    QAction *aTorol = acts.add(QStringLiteral("aTorol"), QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                               [this] { deleteUser(); });
    QAction *aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    QStatusBar *status = m_list->createStatusBar(this, nullptr);
    layOutListWindow(this, {listHeading(QStringLiteral("Felhasználók"), this), acts.bar}, m_list, status);
    // Enter on the grid edits, the same as F2.
    bindListKeys(m_list, {.insert = aUj, .edit = aSzerkeszt, .remove = aTorol, .accept = aSzerkeszt, .close = aBezar});
    resize(560, 360);
    grid->setFocus();
}

bool UsersWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Widths follow the viewport as laid out, so all four flag columns stay in sight.
    if (watched == m_list->grid()->viewport() && event->type() == QEvent::Resize) fitColumns();
    return MiraDialog::eventFilter(watched, event);
}

void UsersWindow::reload(const QString &select)
{
    // Refresh first so the new or renamed user is in the model before selectName looks for it.
    m_list->refresh();
    selectName(select);
}

void UsersWindow::selectName(const QString &name)
{
    // When the name is empty or not found, the current row is kept, or the first row is chosen if
    // there is none, so a non-empty list has a current row after each reload.
    if (name.isEmpty() || !m_list->locateKey(name)) {
        if (m_list->currentRow() < 0 && rowCount() > 0) m_list->setCurrentRow(0);
    }
}

int UsersWindow::rowCount() const { return m_list->model()->rowCount(); }

QString UsersWindow::currentName() const
{
    const SqlListModel::Row r = m_list->currentRecord();
    return r.isValid() ? r.value(QStringLiteral("felhasznalo")).toString() : QString();
}

QString UsersWindow::counterText() const { return m_list->counterText(); }

void UsersWindow::fitColumns()
{
    QTableView *grid = m_list->grid();
    // The four flag columns take 88 pixels each, 352 in all, and the name column gets the rest, at
    // least 60; e.g. a 600-pixel viewport gives the names 248.
    grid->setColumnWidth(0, qMax(60, grid->viewport()->width() - 352));
    for (int c = 1; c < 5; ++c) grid->setColumnWidth(c, 88);
}

void UsersWindow::newUser()
{
    UserEditor d(QString(), this);
    if (d.exec() == QDialog::Accepted) reload(d.savedName());
}

void UsersWindow::editUser()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    UserEditor d(name, this);
    if (d.exec() == QDialog::Accepted) reload(d.savedName());
}

void UsersWindow::deleteUser()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    // The row index is taken before deleting so the selection can stay at the same position,
    // clamped to the new last row; e.g. deleting index 4 of 5 rows selects index 3.
    const int row = m_list->currentRow();
    try {
        // A false result or a DbError returns before the refresh, so the list and selection stay
        // as they were.
        if (!admin::DeleteUser(store::db(), name)) return;
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    m_list->refresh();
    if (rowCount() > 0) m_list->setCurrentRow(qMin(row, rowCount() - 1));
}

void OpenUsersWindow(QWidget *parent)
{
    // Without the right nothing opens.
    if (!admin::CheckRight(QStringLiteral("aFelhasznalo"))) return;
    UsersWindow w(parent);
    w.exec();
}

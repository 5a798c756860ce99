#include "admin/ui/UserWindows.h"

#include "admin/Rights.h"
#include "admin/ui/AdminWindows.h"
#include "base/Interaction.h"
#include "store/Sql.h"

#include <QAction>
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
#include <QEvent>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QColor kKeyColour(255, 255, 185);
const char *const kColumns[] = {"felhasznalo", "iras", "rendszergazda", "nyomtathat", "cikkszerkeszt"};

// Flag columns show a yes or no mark 32 pixels from the cell's left edge instead of the letter.
class FlagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        const bool yes = index.data(Qt::EditRole).toString() == QLatin1String("I");
        const QIcon icon = style->standardIcon(yes ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
        const int size = qMin(16, option.rect.height() - 2);
        const QRect r(option.rect.x() + 32, option.rect.y() + (option.rect.height() - size) / 2, size, size);
        icon.paint(p, r);
    }
};

} // namespace

class UserListModel : public QSqlQueryModel {
public:
    int sortColumn = 0;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() == sortColumn) return kKeyColour;
        if (role == Qt::DisplayRole && index.column() > 0) return QVariant();   // the delegate draws the mark
        if (role == Qt::EditRole) return QSqlQueryModel::data(index, Qt::DisplayRole);
        return QSqlQueryModel::data(index, role);
    }
};

// ---------------------------------------------------------------------------------------------

UserEditor::UserEditor(const QString &originalName, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_FelhasznaloSzerkeszt"), parent, PlacementMode::Position), m_original(originalName)
{
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edFelhasznalo = new QLineEdit;
    edFelhasznalo->setMaxLength(admin::kMaxUserName);
    form->addRow(QStringLiteral("Felhasználó"), edFelhasznalo);
    chkRendszergazda = new QCheckBox(QStringLiteral("Rendszergazda"));
    chkIras = new QCheckBox(QStringLiteral("Törzsadattárakat szerkesztheti"));
    chkNyomtathat = new QCheckBox(QStringLiteral("Listázhat, nyomtathat"));
    chkCikkszerkeszt = new QCheckBox(QStringLiteral("Cikktörzset szerkesztheti"));
    for (QCheckBox *c : {chkRendszergazda, chkIras, chkNyomtathat, chkCikkszerkeszt}) form->addRow(QString(), c);
    edJelszo = new QLineEdit;
    edJelszo2 = new QLineEdit;
    for (QLineEdit *e : {edJelszo, edJelszo2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(admin::kMaxPassword);
    }
    form->addRow(QStringLiteral("Jelszó"), edJelszo);
    form->addRow(QStringLiteral("Jelszó még egyszer"), edJelszo2);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnMegsem);
    lay->addLayout(buttons);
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
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Felhasználók"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 4);
    heading->setFont(hf);
    auto *bar = new QToolBar;
    lay->addWidget(heading);
    lay->addWidget(bar);

    grid = new QTableView;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_model = new UserListModel;
    m_model->setParent(this);
    grid->setModel(m_model);
    for (int c = 1; c < 5; ++c) grid->setItemDelegateForColumn(c, new FlagDelegate(grid));
    lay->addWidget(grid);
    status = new QLabel;
    status->setFrameShape(QFrame::StyledPanel);
    lay->addWidget(status);

    auto action = [&](const QString &caption, const QKeySequence &key, void (UsersWindow::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        grid->addAction(a);
        return a;
    };
    action(QStringLiteral("Új Felhasználó"), QKeySequence(Qt::Key_Insert), &UsersWindow::newUser)->setObjectName(QStringLiteral("aUj"));
    action(QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2), &UsersWindow::editUser)->setObjectName(QStringLiteral("aSzerkeszt"));
    action(QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &UsersWindow::deleteUser)->setObjectName(QStringLiteral("aTorol"));
    auto *close = new QAction(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("aBezar"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    bar->addAction(close);
    grid->addAction(close);

    connect(grid, &QAbstractItemView::activated, this, [this] { editUser(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &UsersWindow::sortBy);
    grid->viewport()->installEventFilter(this);
    resize(560, 360);
    reload(QString());
}

void UsersWindow::reload(const QString &select)
{
    m_model->setQuery(QStringLiteral("SELECT felhasznalo, iras, rendszergazda, nyomtathat, cikkszerkeszt FROM felhasznalo "
                                     "ORDER BY %1, felhasznalo").arg(QLatin1String(kColumns[m_model->sortColumn])),
                      store::db());
    while (m_model->canFetchMore()) m_model->fetchMore();
    const QStringList titles = {QStringLiteral("felhasználó"), QStringLiteral("törzs.szerk."), QStringLiteral("Rendszergazda"),
                                QStringLiteral("Listázhat, nyomtathat"), QStringLiteral("cikk.szerkeszt")};
    for (int c = 0; c < titles.size(); ++c) m_model->setHeaderData(c, Qt::Horizontal, titles[c]);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &UsersWindow::updateStatus,
            Qt::UniqueConnection);
    selectName(select);
    fitColumns();
}

void UsersWindow::selectName(const QString &name)
{
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->index(r, 0).data().toString() == name) row = r;
    if (m_model->rowCount() > 0) grid->selectRow(row);
    updateStatus();
}

int UsersWindow::rowCount() const { return m_model->rowCount(); }

QString UsersWindow::currentName() const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? m_model->index(i.row(), 0).data().toString() : QString();
}

void UsersWindow::updateStatus()
{
    const QModelIndex i = grid->currentIndex();
    status->setText(QStringLiteral("%1: %2").arg(m_model->rowCount()).arg(i.isValid() ? i.row() + 1 : 0));
}

void UsersWindow::sortBy(int column)
{
    if (column < 0 || column >= 5) return;
    const QString keep = currentName();
    m_model->sortColumn = column;
    reload(keep);
}

void UsersWindow::fitColumns()
{
    // The name takes what the four right columns leave of the space actually shown.
    grid->setColumnWidth(0, qMax(60, grid->viewport()->width() - 4 * 88));
    for (int c = 1; c < 5; ++c) grid->setColumnWidth(c, 88);
}

bool UsersWindow::eventFilter(QObject *watched, QEvent *e)
{
    // The grid's own resize, after the layout has settled (the window's comes before it).
    if (watched == grid->viewport() && e->type() == QEvent::Resize) fitColumns();
    return MiraDialog::eventFilter(watched, e);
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
    const int row = grid->currentIndex().row();
    try {
        if (!admin::DeleteUser(store::db(), name)) return;
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    reload(QString());
    if (m_model->rowCount() > 0) grid->selectRow(qMin(row, m_model->rowCount() - 1));
    updateStatus();
}

void OpenUsersWindow(QWidget *parent)
{
    if (!admin::CheckRight(QStringLiteral("aFelhasznalo"))) return;
    UsersWindow w(parent);
    w.exec();
}

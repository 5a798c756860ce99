/*
 * Shows and edits the list of databases kept in the program's INI file, and starts the actions
 * that work on one entry: test, archive, copy to a server, and import of an old Paradox folder.
 * DatabaseListModel holds the entries sorted by one column. Every change builds a new list and
 * hands it to reset(), which re-sorts it, so the window finds the entry again by value afterwards.
 * DatabaseEntryDialog edits one name and one folder or server address. Edits live only in the
 * model until done(), which writes the list back and saves the INI file however the window closes.
 */
#include "admin/ui/DatabaseListWindow.h"

#include "admin/Archive.h"
#include "admin/CopyDatabase.h"
#include "admin/legacy/LegacyImport.h"
#include "admin/ui/AdminWindows.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "store/ServerDatabase.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QVariant DatabaseListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the entries give nothing. Display and tooltip show the name in column 0 and the
    // folder or address in any other column, and only the sort column gets a tinted background.
    if (!index.isValid() || index.row() >= entries.size()) return {};
    const admin::DatabaseEntry &e = entries[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return index.column() == 0 ? e.name : e.folder;
    if (role == Qt::BackgroundRole && index.column() == sortColumn) return QColor(255, 255, 185);
    return {};
}

QVariant DatabaseListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("adatbázis") : QStringLiteral("elérési útvonal");
    return QAbstractTableModel::headerData(section, o, role);
}

void DatabaseListModel::reset(const QList<admin::DatabaseEntry> &list)
{
    beginResetModel();
    entries = list;
    // Sorting happens on every reset, so an entry's row changes with its value; callers find it
    // again with indexOf.
    admin::sortDatabaseList(entries, sortColumn);
    endResetModel();
}

// ---------------------------------------------------------------------------------------------

DatabaseEntryDialog::DatabaseEntryDialog(const admin::DatabaseEntry &e, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_AdatbazisokBDE_Szerkeszt"), parent, PlacementMode::Position)
{
    setWindowTitle(QStringLiteral("Adatbázis"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // ';' separates the fields of the stored entry, so it cannot be part of them.
    const auto *noSemicolon = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), this);
    // Both edits share the ';' validator and have length limits of 50 and 255, so text containing
    // ';' is not accepted into either field.
    edNev = new QLineEdit(e.name);
    edNev->setObjectName(QStringLiteral("edNev"));
    edNev->setMaxLength(50);
    edNev->setValidator(noSemicolon);
    edUtvonal = new QLineEdit(e.folder);
    edUtvonal->setObjectName(QStringLiteral("edUtvonal"));
    edUtvonal->setMaxLength(255);
    edUtvonal->setValidator(noSemicolon);
    btnMappa = new QPushButton(QStringLiteral("..."));
    btnMappa->setObjectName(QStringLiteral("btnMappa"));
    btnMappa->setFocusPolicy(Qt::NoFocus);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edUtvonal, 1);
    pathRow->addWidget(btnMappa);
    form->addRow(QStringLiteral("megjelenített név"), edNev);
    form->addRow(QStringLiteral("elérési útvonal"), pathRow);
    lay->addLayout(form);
    lay->addLayout(okCancelRow(btnOk, btnMegsem));
    // OK is enabled only while both fields hold more than spaces. It runs once here, so a new,
    // empty entry starts with OK disabled.
    auto update = [this] { btnOk->setEnabled(!edNev->text().trimmed().isEmpty() && !edUtvonal->text().trimmed().isEmpty()); };
    connect(edNev, &QLineEdit::textChanged, this, update);
    connect(edUtvonal, &QLineEdit::textChanged, this, update);
    update();
    connect(btnMappa, &QPushButton::clicked, this, &DatabaseEntryDialog::pickFolder);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog keeps its natural height and is at least 460 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

admin::DatabaseEntry DatabaseEntryDialog::entry() const
{
    // Both fields are trimmed, so the list stores and compares the trimmed text.
    return {edNev->text().trimmed(), edUtvonal->text().trimmed()};
}

void DatabaseEntryDialog::pickFolder()
{
    // The current text is the starting folder; a cancelled pick leaves the edit unchanged.
    const QString dir = QFileDialog::getExistingDirectory(this, QString(), edUtvonal->text());
    if (!dir.isEmpty()) edUtvonal->setText(dir);
}

// ---------------------------------------------------------------------------------------------

DatabaseListWindow::DatabaseListWindow(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_AdatbazisokBDE"), parent, PlacementMode::Full)
{
    setWindowTitle(QStringLiteral("Adatbázisok"));
    m_grid = new QTableView(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_model = new DatabaseListModel;
    m_model->setParent(this);
    m_grid->setModel(m_model);
    // Viewport resizes reach eventFilter, which refits the columns.
    m_grid->viewport()->installEventFilter(this);

    ListWindowActions acts(this, m_grid);
    acts.add(QStringLiteral("aUj"), QStringLiteral("Új"), QKeySequence(Qt::Key_Insert), [this] { newEntry(); });
    acts.add(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2), [this] { editEntry(); });
    acts.add(QStringLiteral("aTorol"), QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteEntry(); });
    acts.add(QStringLiteral("aTeszt"), QStringLiteral("Teszt"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { testEntry(); });
    acts.add(QStringLiteral("aArchival"), QStringLiteral("Bizt.mentés"), QKeySequence(), [this] { archiveEntry(); })
        ->setToolTip(QStringLiteral("Biztonsági mentés"));
    acts.add(QStringLiteral("aSzerverre"), QStringLiteral("Szerverre"), QKeySequence(), [this] { copyToServer(); })
        ->setToolTip(QStringLiteral("Az adatbázis átmásolása egy üres szerver adatbázisba"));
    acts.add(QStringLiteral("aAtvetel"), QStringLiteral("Régi adatbázis átvétele…"), QKeySequence(), [this] { importLegacy(); })
        ->setToolTip(QStringLiteral("Egy régi program Paradox tábláinak átvétele egy új adatbázisba"));
    acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    // This grid is not a ListView, so its window takes the keys the actions show.
    for (QAction *a : acts.bar->actions()) a->setShortcutContext(Qt::WindowShortcut);
    layOutListWindow(this, {listHeading(QStringLiteral("Adatbázisok"), this), acts.bar}, m_grid, nullptr);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { editEntry(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &DatabaseListWindow::sortBy);
    resize(640, 360);
    // The list is read from the INI file when the window opens, and the first row is selected when
    // there is one.
    m_model->reset(admin::ReadDatabaseList(programIni()));
    if (m_model->rowCount() > 0) m_grid->selectRow(0);
}

int DatabaseListWindow::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DatabaseListWindow::storeEntry(int row, const admin::DatabaseEntry &e)
{
    // A row outside the list appends. Because reset re-sorts, the entry is found again by value;
    // if two entries are equal, the first is selected.
    QList<admin::DatabaseEntry> list = m_model->entries;
    if (row >= 0 && row < list.size()) list[row] = e;
    else list.append(e);
    m_model->reset(list);
    const int at = int(m_model->entries.indexOf(e));
    if (at >= 0) m_grid->selectRow(at);
}

void DatabaseListWindow::newEntry()
{
    DatabaseEntryDialog d({}, this);
    if (d.exec() == QDialog::Accepted) storeEntry(-1, d.entry());
}

void DatabaseListWindow::editEntry()
{
    const int row = currentRow();
    if (row < 0) return;
    DatabaseEntryDialog d(m_model->entries[row], this);
    if (d.exec() == QDialog::Accepted) storeEntry(row, d.entry());
}

void DatabaseListWindow::deleteEntry()
{
    const int row = currentRow();
    if (row < 0) return;
    if (!ui().question(QStringLiteral("Valóban töröljem az adatbázist a listából?"), QStringLiteral("Megerősítés"))) return;
    QList<admin::DatabaseEntry> list = m_model->entries;
    list.removeAt(row);
    m_model->reset(list);
    // The same row index stays selected, or the last row when the removed entry was last.
    if (!list.isEmpty()) m_grid->selectRow(qMin(row, int(list.size()) - 1));
}

void DatabaseListWindow::testEntry()
{
    const int row = currentRow();
    if (row >= 0) admin::TestDatabaseFolder(m_model->entries[row].folder);
}

void DatabaseListWindow::archiveEntry()
{
    const int row = currentRow();
    if (row < 0) return;
    admin::ArchiveDataFolder(m_model->entries[row].folder, admin::ArchiveCaller::DatabaseList, programIni(), Beall());
}

void DatabaseListWindow::copyToServer()
{
    const int row = currentRow();
    if (row < 0) return;
    const admin::DatabaseEntry from = m_model->entries[row];
    // Only a folder database can be the source. The first server entry in the list is offered as
    // the target, and the user can edit it.
    if (store::isServerEntry(from.folder)) {
        ui().error(QStringLiteral("Szerverre csak egy mappában tárolt adatbázis másolható."));
        return;
    }
    QString target;
    for (const admin::DatabaseEntry &e : m_model->entries)
        if (store::isServerEntry(e.folder)) { target = e.folder; break; }
    if (!ui().askText(QStringLiteral("Szerverre másolás"),
                      QStringLiteral("A cél: egy üres szerver adatbázis (postgresql://gép:port/adatbázis?user=név)"), target,
                      QChar(), true))
        return;
    // Progress runs from 0 to 100, and the callback turns done of total into a percent, so 30 of
    // 120 gives 25. It calls processEvents so the window keeps responding, and returns false once
    // Mégsem was pressed.
    QProgressDialog progress(QStringLiteral("%1 másolása a szerverre…").arg(from.name), QStringLiteral("Mégsem"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    try {
        const QString summary = admin::CopyDatabaseToServer(from.folder, target, [&](qint64 done, qint64 total) {
            progress.setValue(total > 0 ? int(done * 100 / total) : 100);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        progress.close();
        ui().info(summary);
    } catch (const DbError &e) {
        progress.close();
        ui().error(e.message());
    }
}

// The report viewer is a function held in a static and returned by reference, so it can be
// replaced. By default it opens the file with the desktop's handler.
std::function<void(const QString &)> &legacyReportViewer()
{
    static std::function<void(const QString &)> f = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    return f;
}

void DatabaseListWindow::importLegacy()
{
    const QString old = ui().folderName(QStringLiteral("A régi adatbázis mappája (cikkszam.DB, mozgas.DB, …)"));
    if (old.isEmpty()) return;
    // The new entry's name is prefilled and its folder or address is left to the user; Mégsem in
    // either step stops with nothing changed.
    DatabaseEntryDialog d({QStringLiteral("Átvett adatbázis"), QString()}, this);
    d.setWindowTitle(QStringLiteral("Az új adatbázis"));
    if (d.exec() == QDialog::Accepted) importLegacyInto(old, d.entry());
}

bool DatabaseListWindow::importLegacyInto(const QString &oldFolder, const admin::DatabaseEntry &entry)
{
    admin::legacy::ImportResult result;
    QString failure;
    try {
        // The server's password is asked here: the import runs on a worker thread, which may not ask.
        if (store::isServerEntry(entry.folder)) {
            // A short-lived connection under its own name is opened and closed at once. If it
            // fails, DbError ends the import before it starts.
            const QString probe = QStringLiteral("legacy-import-probe");
            store::connectServer(entry.folder, probe);
            store::closeDatabase(probe);
        }
        const QString label = QStringLiteral("%1 átvétele…").arg(QDir::toNativeSeparators(oldFolder));
        // DbError from the import is caught on the worker and only its message is passed back;
        // returning false ends the run. Progress is mapped to a percent as in copyToServer.
        ui().runLong(QStringLiteral("Régi adatbázis átvétele"), [&](const UserInteraction::Progress &p) {
            try {
                result = admin::legacy::ImportLegacyFolder(oldFolder, entry.folder, Beall().workFolder, [&](qint64 done, qint64 total) {
                    return p(label, total > 0 ? int(done * 100 / total) : 100);
                });
                return true;
            } catch (const DbError &e) {
                failure = e.message();
                return false;
            }
        });
    } catch (const DbError &e) {
        failure = e.message();
    }
    // A failure from either the probe or the import is shown, and nothing is added to the list.
    if (!failure.isEmpty()) {
        ui().error(failure);
        return false;
    }
    // Only a successful import adds the entry, which reaches the INI file when the window closes.
    // The summary and the report path are then shown, and the report is opened.
    storeEntry(-1, entry);
    ui().info(QStringLiteral("%1\r\nA jelentés: %2").arg(result.report.summary(), QDir::toNativeSeparators(result.reportPath)));
    legacyReportViewer()(result.reportPath);
    return true;
}

void DatabaseListWindow::sortBy(int column)
{
    const int row = currentRow();
    const admin::DatabaseEntry keep = row >= 0 ? m_model->entries[row] : admin::DatabaseEntry{};
    // Any column but 1 sorts by name. The current entry is kept by value and selected again after
    // the re-sort.
    m_model->sortColumn = column == 1 ? 1 : 0;
    m_model->reset(m_model->entries);
    const int at = int(m_model->entries.indexOf(keep));
    if (at >= 0) m_grid->selectRow(at);
    // Repaints so the tint follows the new sort column.
    m_grid->viewport()->update();
}

void DatabaseListWindow::fitColumns()
{
    // Runs on each viewport resize; the widths follow from the viewport's width and the weights 23
    // and 77.
    const QList<int> w = ListView::columnWidths(m_grid->viewport()->width(), 0, {23, 77});
    for (int c = 0; c < w.size(); ++c) m_grid->setColumnWidth(c, w[c]);
}

bool DatabaseListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) fitColumns();
    // The event is passed on and is never consumed here.
    return MiraDialog::eventFilter(watched, event);
}

void DatabaseListWindow::selectRow(int row) { m_grid->selectRow(row); }

void DatabaseListWindow::done(int r)
{
    // There is no cancel: the list as shown is the list kept.
    admin::WriteDatabaseList(programIni(), m_model->entries);
    // A failed save is reported, and the window still closes.
    if (!programIni().save()) ui().error(programIni().errorString());
    MiraDialog::done(r);
}

void OpenDatabaseListWindow(QWidget *parent)
{
    // Modal; the list is written back when done() ends the exec loop.
    DatabaseListWindow w(parent);
    w.exec();
}

#pragma once
#include "admin/DatabaseList.h"
#include "widgets/Dialog.h"

#include <QAbstractTableModel>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Shows an old shop's import report (the desktop's browser); tests put their own in its place.
std::function<void(const QString &file)> &legacyReportViewer();

// The entries of the list window with the shaded sort column.
class DatabaseListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QList<admin::DatabaseEntry> entries;
    int sortColumn = 0;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(entries.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void reset(const QList<admin::DatabaseEntry> &list);
};

// "Adatbázis": one entry of the list.
class DatabaseEntryDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit DatabaseEntryDialog(const admin::DatabaseEntry &e, QWidget *parent = nullptr);
    admin::DatabaseEntry entry() const;

private:
    QLineEdit *edNev;
    QLineEdit *edUtvonal;
    QPushButton *btnMappa, *btnOk, *btnMegsem;
    void pickFolder();
};

// "Adatbázisok": the database list of the program INI file, written back on close.
class DatabaseListWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit DatabaseListWindow(QWidget *parent = nullptr);

    void newEntry();
    void editEntry();
    void deleteEntry();
    void testEntry();
    void archiveEntry();
    void copyToServer();
    // "Régi adatbázis átvétele…": asks for the old folder and the new entry, then importLegacyInto.
    void importLegacy();
    // Imports the old shop's folder into the entry's new database behind a progress bar with a stop
    // button, adds the entry to the list and shows the report; false (the reason shown) when it failed.
    bool importLegacyInto(const QString &oldFolder, const admin::DatabaseEntry &entry);
    void sortBy(int column);
    // Adds or replaces an entry as the edit dialog's OK does.
    void storeEntry(int row, const admin::DatabaseEntry &e);
    int currentRow() const;
    const QList<admin::DatabaseEntry> &entries() const { return m_model->entries; }
    void selectRow(int row);

protected:
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    QTableView *m_grid;
    DatabaseListModel *m_model;
};

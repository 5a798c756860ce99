#pragma once
// The list every list window and main window page is made of: a search box over a read-only grid
// with the shared keyboard scheme (box keys to the grid, typing in the grid restarts the search,
// title-click sorting with the key colour, Insert/F2/Ctrl+Del/Enter/Esc as signals), the record
// counter and the column shares. A window describes its list in a ListConfig and wires signals:
//
//   ListConfig c;
//   c.source = {.table = "szarmazas"};
//   c.columns = {{.field = "szarmazas", .heading = "kód", .share = 33},
//                {.field = "szarmazas_nev", .heading = "származás neve", .share = 67}};
//   c.sortField = "szarmazas";
//   auto *list = new ListView(c, this);
//   connect(list, &ListView::counterChanged, statusLabel, &QLabel::setText);
//   connect(list, &ListView::editRequested, this, &TorzsSzarmazas::edit);
#include "listmodel/SqlListModel.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QStatusBar;
class QLineEdit;
class QTableView;

enum class CounterStyle {
    Main,   // "120 / 5"
    List,   // "120: 5"
};

enum class SearchMode {
    Prefix,     // every change of the text moves to the first row beginning with it
    Barcode,    // only Enter searches: the exact code, case counts; line feeds are dropped
    Off,        // the box only reports its text (searchTextChanged), e.g. a window's own filter
};

struct ListConfig {
    ListSource source;
    QList<ListColumn> columns;
    int margin = 44;                        // column shares are of (grid width - margin)
    QString sortField;                      // initial order; empty = the key
    bool sortDescending = false;
    bool searchBeforeFirstSort = true;      // false: the box finds nothing until a title is clicked
    bool titleClickSorts = true;            // false: a title click only focuses the box
    bool focusBoxAfterSort = true;          // false: the grid keeps the focus after a title click
    QList<int> boxToGridKeys{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    bool enterInBoxToGrid = false;          // Enter in the box (prefix mode) focuses the grid
    bool selectTextOnBoxFocus = false;
    CounterStyle counter = CounterStyle::List;
    QString barcodeField;                   // exact search of the barcode mode; empty = first key field
    // Rewrites the typed text before it is searched, shown in the box with the caret at its end
    // (capitals, item code folding).
    std::function<QString(const QString &)> normalizeSearch;
    // Replaces the prefix search (e.g. a numeric sort column searched by value); returns a row or -1.
    std::function<int(const SqlListModel &, const QString &)> locate;
    // false: the list stays unread until its first refresh() (a page read when it is first shown).
    bool readAtOnce = true;
    // true: a long list shows its first rows at once and its length follows when the window is
    // idle (the counter reads "… / 1" until then). Only for windows that ask for the exact number
    // through SqlListModel::exactRowCount (never rowCount() - 1 for the last row).
    bool countLater = false;
};

class ListView : public QWidget {
    Q_OBJECT
public:
    // Reads the list at once (count and first block) unless the config says otherwise. Throws DbError.
    explicit ListView(const ListConfig &config, QWidget *parent = nullptr, const QSqlDatabase &db = store::db());

    SqlListModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_box; }
    QHBoxLayout *searchRow() const { return m_searchRow; } // room beside the box (mode buttons, labels)
    const ListConfig &config() const { return m_config; }

    int currentRow() const;
    QVariant currentKey() const;
    SqlListModel::Row currentRecord() const;
    void setCurrentRow(int row);
    bool locateKey(const QVariant &key);    // false (list stays) when the key is not listed

    // Re-reads the list, staying on the current row's key when it is still listed. Throws DbError.
    void refresh();
    // Filters anew, staying on the current row's key when it is still listed. Throws DbError.
    void setFilter(const QString &where, const QVariantList &binds = {}, const SqlListModel::Narrowing &narrowing = {});
    // Filters anew and starts on the first row, as a query opened again does: a picker's filter
    // typed letter by letter shows what the text finds from the top. Throws DbError.
    void setFilterFromFirstRow(const QString &where, const QVariantList &binds = {}, const SqlListModel::Narrowing &narrowing = {});

    // The title-click path: checks, orders, paints the key colour, focuses. Returns false when refused.
    bool sortByColumn(int column);
    // Orders by a field without the title-click checks (the window's own start order).
    void setSort(const QString &field, bool descending = false);

    void setSearchMode(SearchMode mode);
    SearchMode searchMode() const { return m_mode; }
    void focusSearch(bool selectText = true);

    QString counterText() const;
    // The status bar of a list window: the record counter, kept current, and with hint a second,
    // stretching panel for hints.
    QStatusBar *createStatusBar(QWidget *parent, QLabel **counter, QLabel **hint = nullptr);
    static QString counterText(CounterStyle style, int count, int current);
    void applyColumnWidths();
    static QList<int> columnWidths(int width, int margin, const QList<double> &shares);
    // The program font size (Screen/FontSize); call again after the size changes.
    void applyFontSize();

signals:
    void newRequested();        // Insert
    void editRequested();       // F2
    void deleteRequested();     // Ctrl+Del
    void acceptRequested();     // Enter in the grid
    void closeRequested();      // Esc
    void rowDoubleClicked();
    void currentRowChanged(int row);
    void counterChanged(const QString &text);
    void sortChanged(const QString &field, int column);
    void searchTextChanged(const QString &text);
    void searchEnterPressed();  // Enter in the box, after the list's own handling

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSearchTextChanged(const QString &text);
    void searchTyped() const;
    void searchBarcode();
    bool handleCommandKey(QKeyEvent *e);
    void updateCounter();

    ListConfig m_config;
    SqlListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_box = nullptr;
    QHBoxLayout *m_searchRow = nullptr;
    SearchMode m_mode = SearchMode::Prefix;
    bool m_searchEnabled = true;
    bool m_settingText = false;
    bool m_edited = false;          // the text change under way comes from the user's editing
    // Texts typed since the last search, oldest first: a burst of keys (a scanner, a fast typist on
    // a busy machine) is searched once, when the event loop has handled every key already queued.
    mutable QStringList m_typed;
    bool m_searchPosted = false;
    QString m_lastCounter;
};

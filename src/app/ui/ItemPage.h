#pragma once
// The extras of the main window's item page around its list: the category panel at the left
// (shown while the category filter is on), the detail panel with the current item's fields and
// its picture box below. The page owns the item filter (category and "only non-zero stock").
#include <QHash>
#include <QWidget>

class ListView;
class QLabel;
class QTableView;
class QVBoxLayout;
class SqlListModel;

class ItemPage : public QWidget {
    Q_OBJECT
public:
    explicit ItemPage(QWidget *parent = nullptr);

    // Where the item list goes; setList connects it (the page does not own it).
    QVBoxLayout *listSlot() const { return m_slot; }
    void setList(ListView *list);
    // Reads the categories once a database is open.
    void attachCategories();

    QWidget *categoryPanel() const { return m_catPanel; }
    QTableView *categoryList() const { return m_catList; }
    QLabel *pictureBox() const { return m_picture; }
    QLabel *detailValue(const QString &field) const { return m_details.value(field); }

    bool categoryFilter() const;
    bool stockFilter() const { return m_stockOnly; }
    // Shows or hides the category panel (stored in the settings record) and filters the list.
    void setCategoryFilter(bool on);
    // Re-reads the category panel after the category table changed, staying on the chosen one
    // (the first when it is gone), and filters the items again.
    void refreshCategories();
    void setStockFilter(bool on);
    void clearStockFilter() { m_stockOnly = false; }

    QString currentItemCode() const;
    void updateDetails();
    void showPicture();
    void choosePicture();

signals:
    // The panel's close button.
    void categoryCloseClicked();
    // The list's filter changed (its counter too).
    void filterApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCategoryPanel();
    QWidget *buildBottomPanel();
    void applyFilter();

    QVBoxLayout *m_slot = nullptr;
    ListView *m_list = nullptr;
    QWidget *m_catPanel = nullptr;
    QTableView *m_catList = nullptr;
    SqlListModel *m_catModel = nullptr;
    QLabel *m_picture = nullptr;
    QHash<QString, QLabel *> m_details;
    bool m_stockOnly = false;
};

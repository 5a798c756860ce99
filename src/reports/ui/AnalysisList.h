#pragma once
// The grid of the analysis windows (ranking, turnover, sales, minimum stock): rows computed by one
// grouped query and held whole (a few thousand at most), a search box over the grid with the
// list keyboard scheme, title-click ordering with the key colour, the record counter and the
// column shares. Prints, exports and mails what it shows, in its order.
#include "listmodel/SqlListModel.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;

namespace reports {
class RowSource;
}

class AnalysisRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AnalysisRowsModel(QList<ListColumn> columns, QObject *parent = nullptr);
    void setRows(QStringList fields, QList<QVector<QVariant>> rows);
    void sortBy(int column, bool descending);
    void setKeyColumn(int column);
    int keyColumn() const { return m_keyColumn; }

    const QList<ListColumn> &columns() const { return m_columns; }
    const QStringList &fields() const { return m_fields; }
    const QList<QVector<QVariant>> &rows() const { return m_rows; }
    QVariant value(int row, const QString &field) const;
    // First row whose column's text starts with text, ignoring case; -1 when none.
    int locatePrefix(int column, const QString &text) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ListColumn> m_columns;
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVector<QVariant>> m_rows;
    int m_keyColumn = 0;
};

struct AnalysisConfig {
    QList<ListColumn> columns;
    int margin = 44;
    int searchColumn = 0;           // the first search column, painted in the key colour
    // The statement for an order field (a field of the columns; empty: the start order). When the
    // statement ignores the field, the title click orders the rows held (descending where the
    // column says so).
    std::function<QString(const QString &orderField)> sql;
    bool reorderBySql = true;
    QVariantList binds;
};

class AnalysisList : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisList(AnalysisConfig config, QWidget *parent = nullptr);

    // Reads the rows again with the binds (the period, the partner). Throws DbError.
    void reload(const QVariantList &binds);
    void reload() { reload(m_config.binds); }
    // The title click: orders by the column, paints it and makes it the search column.
    void sortByColumn(int column);

    AnalysisRowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_box; }
    int currentRow() const;
    QString counterText() const;
    QStatusBar *createStatusBar(QWidget *parent);

    // The rows as the grid shows them, for the exports.
    std::unique_ptr<reports::RowSource> rowSource() const;
    // The grid printed (printNow) or previewed as it shows.
    void print(bool printNow, const QString &title, const QString &subtitle, const QString &totalField);

signals:
    void counterChanged(const QString &text);
    void acceptRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void search(const QString &text);
    void applyWidths();
    void updateCounter();

    AnalysisConfig m_config;
    AnalysisRowsModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_box;
    int m_searchColumn = 0;
    QString m_order;
};

#pragma once
// The charts: the monthly revenue ("Árbevétel alakulása", bars with their average line) and the
// category pies ("Bevételek megoszlása", "Készletérték megoszlása"). Printable, saved as a
// picture or PDF, their rows exported.
#include "reports/SalesReports.h"
#include "widgets/Dialog.h"

#include <QImage>
#include <functional>

class QHBoxLayout;
class QChart;
class QChartView;

class ChartWindow : public MiraDialog {
    Q_OBJECT
public:
    ChartWindow(const QString &name, const QString &title, QWidget *parent = nullptr);
    // The chart drawn at a size, as printed and saved.
    QImage render(const QSize &size) const;
    // Saves as PDF (.pdf) or a picture (by the suffix; none: .png). False with the reason told.
    bool saveTo(const QString &file) const;
    QChart *chart() const { return m_chart; }
    bool isEmpty() const { return m_empty; }
    QString emptyText() const { return m_empty ? m_emptyText : QString(); } // said instead of drawing nothing

    void print();
    void save();
    virtual void exportRows() = 0;

protected:
    void addButton(const QString &caption, std::function<void()> run);
    void finishLayout();
    QChart *m_chart;
    QChartView *m_view;
    QHBoxLayout *m_buttons;
    bool m_empty = false;
    QString m_emptyText;
};

class RevenueChartWindow : public ChartWindow {
    Q_OBJECT
public:
    RevenueChartWindow(const QString &fromMonth, const QString &toMonth, const QList<reports::MonthValue> &months,
                       QWidget *parent = nullptr);
    void exportRows() override;
    void printList();

private:
    QString m_from, m_to;
};

class CategoryPieWindow : public ChartWindow {
    Q_OBJECT
public:
    // revenue: "Bevételek megoszlása" over the period's revenue; else "Készletérték megoszlása".
    CategoryPieWindow(bool revenue, const QList<reports::CategoryValue> &values, QWidget *parent = nullptr);
    void exportRows() override;

private:
    QList<reports::CategoryValue> m_values;
};

// The main window's chart actions: read the rows (refilling the work table), then the window.
void OpenRevenueChart(QWidget *parent, const QString &fromMonth, const QString &toMonth);
void OpenCategoryPie(QWidget *parent, bool revenue, const QDate &from = {}, const QDate &to = {});

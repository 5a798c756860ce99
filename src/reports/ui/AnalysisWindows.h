#pragma once
// The analysis windows: one partner's turnover, the customer ranking, the items below their
// minimum stock, the sales of a period, and the FIFO calculation window. Each is an AnalysisList
// under a bold caption panel with its search box, a tool bar of actions and the record counter.
#include "reports/ui/AnalysisList.h"
#include "widgets/Dialog.h"

#include <QDate>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

// The frame the analysis windows share: tool bar, caption panel with the search box at its left,
// the list (or lists) and the status bar with the counter.
class AnalysisWindow : public MiraDialog {
    Q_OBJECT
public:
    AnalysisWindow(const QString &name, const QString &title, QWidget *parent = nullptr);
    QAction *addAction(const QString &name, const QString &caption, const QKeySequence &key, std::function<void()> run,
                       const QString &hint = {});
    void setCaption(const QString &text);
    QString caption() const;

protected:
    // Puts the list under the panel; the search box of the first list sits in the panel.
    void setBody(QWidget *body, AnalysisList *first);
    QToolBar *m_bar;
    QLabel *m_caption;
    QHBoxLayout *m_panel;
};

// "Ügyfél forgalma böngésző": one partner's turnover in a period, summed and line by line.
class TurnoverBrowser : public AnalysisWindow {
    Q_OBJECT
public:
    TurnoverBrowser(int ugyfel, bool customers, const QDate &from, const QDate &to, QWidget *parent = nullptr);
    void setPartner(int ugyfel);
    void setPeriod(const QDate &from, const QDate &to);
    QString partnerName() const;
    AnalysisList *summed() const { return m_summed; }
    AnalysisList *detailed() const { return m_detailed; }
    QTabWidget *pages() const { return m_pages; }
    // The document of the current detail row, or -1; set by "Ugrás" before the window closes.
    int jumpTarget() const { return m_jump; }

    void choosePartner();   // aUgyfel
    void choosePeriod();    // aIdoszak
    void jump();            // aUgras
    void print();           // aNyomtat
    void exportHtml();      // aHtml

private:
    void reread();
    int m_ugyfel;
    bool m_customers;
    QDate m_from, m_to;
    int m_jump = -1;
    AnalysisList *m_summed, *m_detailed;
    QTabWidget *m_pages;
};

// "Ügyfelek vásárlási értékei": the customers by purchase value in a period.
class RankingWindow : public AnalysisWindow {
    Q_OBJECT
public:
    RankingWindow(const QDate &from, const QDate &to, QWidget *parent = nullptr);
    AnalysisList *list() const { return m_list; }
    void choosePeriod();
    void print();

private:
    QDate m_from, m_to;
    AnalysisList *m_list;
};

// "Minimumkészlet alatti cikkek".
class MinStockWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit MinStockWindow(QWidget *parent = nullptr);
    AnalysisList *list() const { return m_list; }
    void printAll();                     // by category, every qualifying item
    void printBySupplier(bool pickOne);  // all suppliers, or the one picked

private:
    AnalysisList *m_list;
};

// "Értékesítések időszakra".
class SalesWindow : public AnalysisWindow {
    Q_OBJECT
public:
    SalesWindow(const QDate &from, const QDate &to, QWidget *parent = nullptr);
    AnalysisList *list() const { return m_list; }
    QString periodCaption() const;
    void choosePeriod();
    void printGrid(bool printNow);
    void exportDelimited();
    void exportHtml();
    void mail();

private:
    QDate m_from, m_to;
    AnalysisList *m_list;
};

// "FIFO számítás": the calculation for a category range, then the report; closes after it.
class FifoWindow : public MiraDialog {
    Q_OBJECT
public:
    FifoWindow(const QString &categoryFrom, const QString &categoryTo, QWidget *parent = nullptr);
    // "Számítás": false when the calculation failed or was stopped.
    bool calculate();

private:
    QPushButton *btnCalculate, *btnClose;
    QString m_from, m_to;
};

void OpenTurnoverBrowser(QWidget *parent, int ugyfel, bool customers, const QDate &from, const QDate &to,
                         const std::function<void(int mozgas)> &jumpTo);
void OpenRankingWindow(QWidget *parent, const QDate &from, const QDate &to);
void OpenMinStockWindow(QWidget *parent);
void OpenSalesWindow(QWidget *parent, const QDate &from, const QDate &to);
void OpenFifoWindow(QWidget *parent, const QString &categoryFrom, const QString &categoryTo);

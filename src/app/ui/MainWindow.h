#pragma once
#include "app/ProgramSettings.h"

#include <QMainWindow>

class QLabel;
class QStackedWidget;
class QTabBar;

// The main window frm_Main: four browse pages chosen by the page selector on the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // The page selector: 0 items, 1 customers, 2 suppliers, 3 documents.
    void setPage(int page);
    int page() const;
    QTabBar *pageSelector() const { return m_tabs; }
    QLabel *counterPanel() const { return m_counter; }
    QLabel *hintPanel() const { return m_hint; }

    // After the database is open and the settings are loaded: caption and pages.
    void startSession();
    PageSortState sortState() const { return m_sort; }

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    void placePageSelector();
    QStackedWidget *m_pages;
    QTabBar *m_tabs;
    QLabel *m_counter;
    QLabel *m_hint;
    PageSortState m_sort;
};

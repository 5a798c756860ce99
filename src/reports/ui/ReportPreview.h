#pragma once
// The preview window: the shown page is laid out and drawn when asked for; the rest of the pages
// are counted a few at a time while the window waits, so page 1 of a long list shows at once.
#include "reports/engine/ReportRun.h"
#include "widgets/Dialog.h"

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;

class ReportPreview : public MiraDialog {
    Q_OBJECT
public:
    ReportPreview(reports::ReportRun &run, const QString &printerName, QWidget *parent = nullptr);

    void showPage(int k);           // 0-based; stays when there is no such page
    int currentPage() const { return m_page; }
    QString pageText() const;       // "1 / 12", "1 / 12+" while still counting
    bool counting() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QAction *aFirst = nullptr, *aPrev = nullptr, *aNext = nullptr, *aLast = nullptr, *aPrint = nullptr, *aPdf = nullptr,
            *aClose = nullptr;
    QComboBox *cbZoom = nullptr;
    QLabel *lblPage = nullptr, *view = nullptr;
    void countSome();
    void render();
    void fail(const QString &message);

    reports::ReportRun &m_run;
    QString m_printer;
    int m_page = 0;
    QScrollArea *m_scroll;
    QTimer *m_counter;
    bool m_failed = false;
    bool m_renderPending = false;
};

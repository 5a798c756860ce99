#include "app/ui/MainWindow.h"

#include "store/Settings.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("QTX Mirabox"));
    resize(1000, 650);

    m_pages = new QStackedWidget;
    const char *titles[] = {"Cikktörzs, és készlet", "Vevők", "Beszállítók", "Mozgások"};
    for (const char *t : titles) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        auto *title = new QLabel(QString::fromUtf8(t));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        l->addWidget(title);
        l->addStretch();
        m_pages->addWidget(w);
    }
    setCentralWidget(m_pages);

    QMenu *rek = menuBar()->addMenu(QStringLiteral("Rekordok"));
    rek->addAction(QStringLiteral("Kilépés a programból"), this, &QWidget::close);

    m_counter = new QLabel;
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setMinimumWidth(100);
    m_hint = new QLabel;
    statusBar()->addWidget(m_counter);
    statusBar()->addWidget(m_hint, 1);
    statusBar()->setSizeGripEnabled(false);

    m_tabs = new QTabBar(statusBar());
    m_tabs->setObjectName(QStringLiteral("PageSelector"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(true);
    for (const char *t : {"Cikktörzs", "Vevő", "Beszállító", "Mozgás"}) m_tabs->addTab(QString::fromUtf8(t));
    m_tabs->setFixedSize(210, 17);
    QFont small = m_tabs->font();
    small.setPointSize(7);
    m_tabs->setFont(small);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int p) {
        m_pages->setCurrentIndex(p);
        emit pageChanged(p);
    });
    placePageSelector();
}

void MainWindow::setPage(int page) { m_tabs->setCurrentIndex(page); }
int MainWindow::page() const { return m_tabs->currentIndex(); }

void MainWindow::startSession()
{
    setWindowTitle(QStringLiteral("QTX Mirabox: [") + Beall().tulajdonos + QStringLiteral("]"));
    setPage(0);
}

void MainWindow::placePageSelector()
{
    // 20 pixels from the status bar's right end, 2 from its top.
    m_tabs->move(statusBar()->width() - 210 - 20, 2);
    m_tabs->raise();
    m_hint->setMaximumWidth(qMax(0, statusBar()->width() - 330));
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    placePageSelector();
}

bool MainWindow::event(QEvent *e)
{
    // Hints go to the second panel, after two spaces; an empty hint empties it.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(e)->tip();
        m_hint->setText(tip.isEmpty() ? QString() : QStringLiteral("  ") + tip);
        return true;
    }
    return QMainWindow::event(e);
}

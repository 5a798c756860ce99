/*
 * Opens the help guide, the readme text, the about box and the fading splash. ShowHelp finds or
 * creates one HelpWindow as a child of the asking top-level window and points its QTextBrowser at
 * the anchor of the topic HelpTopicOf picked. HelpTopicOf picks that topic by climbing from a
 * window through the windows that own it, and InstallContextHelp binds the pair to the help key.
 * ReadmeWindow and AboutBox are modal dialogs built whole in their constructors. SplashWindow
 * waits on a single-shot timer, then a repeating timer drives comm::SplashFade until the window
 * closes and deletes itself.
 */
#include "comm/ui/HelpWindows.h"

#include "store/Database.h"
#include "store/Settings.h"
#include "widgets/HelpKey.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void centreOnScreen(QWidget *w)
{
    // Centres on the widget's own screen, else on the primary screen; with no screen at all the
    // widget stays put. It uses rect(), so each constructor calls it last, after the size is set.
    if (QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

QString HelpTopicOf(const QWidget *window)
{
    // Each step goes to the top-level window of the parent, so the child widgets in between are
    // skipped. The first window whose object name comm::helpAnchor knows wins; when none does,
    // "frm_Main" is used. Example: an unnamed dialog opened from a window named "frm_Main" yields
    // "frm_Main".
    for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (!comm::helpAnchor(w->objectName()).isEmpty()) return w->objectName();
    return QStringLiteral("frm_Main");
}

void ShowHelp(QWidget *from, const QString &topic)
{
    const QString page = comm::helpPage();
    // An empty page means no guide is available, and nothing opens.
    if (page.isEmpty()) return;
    // One guide per window it was asked from: a modal window keeps it usable beside itself.
    QWidget *owner = from ? from->window() : nullptr;
    // Pressed inside the guide itself, that guide is reused rather than nesting a new one;
    // otherwise a guide that is a direct child of the window is reused, so repeated presses keep
    // one guide per window.
    auto *h = qobject_cast<HelpWindow *>(owner);
    if (!h && owner) h = owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    // Parented to the owner, it goes away with it; with no owner it is top-level. WA_DeleteOnClose
    // frees it when closed, so the next request builds a new one.
    if (!h) h = new HelpWindow(page, owner);
    // The anchor is set before show, so the window appears already at its section.
    h->showAnchor(comm::helpAnchor(topic));
    h->show();
    h->raise();
    h->activateWindow();
}

void InstallContextHelp()
{
    InstallHelpKey([](QWidget *w) { ShowHelp(w, HelpTopicOf(w)); });
}

// Qt::Window makes this a separate window even though it has a parent.
HelpWindow::HelpWindow(const QString &page, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frm_Sugo"));
    setWindowTitle(QStringLiteral("Súgó"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    // Links of the guide stay inside it; an outside address goes to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(page));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_browser);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(820, 640);
}

void HelpWindow::showAnchor(const QString &anchor)
{
    // The page stays and only the fragment changes; an empty anchor, which an unknown topic
    // yields, goes to the fixed fragment "tartalom".
    QUrl url = m_browser->source();
    url.setFragment(anchor.isEmpty() ? QStringLiteral("tartalom") : anchor);
    m_browser->setSource(url);
}

void ShowReadme(QWidget *parent)
{
    // Both dialogs run modally on the stack and are destroyed when exec returns.
    ReadmeWindow w(parent);
    w.exec();
}

void ShowAbout(QWidget *parent)
{
    AboutBox w(parent);
    w.exec();
}

void ShowSplash(QWidget *over)
{
    // Heap-allocated and not waited on: fadeTick's close deletes it through WA_DeleteOnClose. The
    // logo folder comes from the program and shipped folders in the settings.
    auto *s = new SplashWindow(comm::splashFolder(Beall().programFiles(), Beall().shippedFiles()), over);
    s->show();
}

ReadmeWindow::ReadmeWindow(QWidget *parent) : MiraDialog(QStringLiteral("frm_Readme"), parent, PlacementMode::None)
{
    setWindowTitle(QStringLiteral("Fontos információk"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The initial password is the seed's value, the one a new database really gets.
    Memo->setPlainText(comm::readmeText(store::seedDefault(QStringLiteral("Rendszergazda"), QStringLiteral("KezdoJelszo"))));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Memo);
    resize(560, 420);
    // With PlacementMode::None given to the base, this centring is the only placement the
    // constructor applies.
    centreOnScreen(this);
}

AboutBox::AboutBox(QWidget *parent) : MiraDialog(QStringLiteral("frm_Nevjegy"), parent, PlacementMode::None)
{
    setWindowTitle(QStringLiteral("Névjegy"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // The theme icon under the desktop id is tried first, then a stock icon; when both are missing
    // the pixmap is null and the label is hidden, so no empty gap is left.
    ProgramIcon->setPixmap(QIcon::fromTheme(QLatin1String(base::kDesktopId), QIcon::fromTheme(QStringLiteral("accessories-calculator")))
                               .pixmap(48, 48));
    ProgramIcon->setVisible(!ProgramIcon->pixmap().isNull());
    ProductName = new QLabel(panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setText(comm::aboutProductLabel());
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    ProductName->setFont(big);
    lbCim = new QLabel(QStringLiteral("Raktári nyilvántartó program"), panel);
    lbCim->setObjectName(QStringLiteral("lbCim"));
    lbElerhetoseg = new QLabel(QStringLiteral("Elérhetőség"), panel);
    lbElerhetoseg->setObjectName(QStringLiteral("lbElerhetoseg"));
    QFont bold = lbElerhetoseg->font();
    bold.setBold(true);
    lbElerhetoseg->setFont(bold);
    lbCim->setFont(bold);
    lbKapcsolat = new QLabel(comm::contactBlock(), panel);
    lbKapcsolat->setObjectName(QStringLiteral("lbKapcsolat"));
    lbKapcsolat->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addWidget(ProductName, 1);
    auto *pl = new QVBoxLayout(panel);
    pl->addLayout(top);
    pl->addSpacing(8);
    pl->addWidget(lbCim);
    pl->addSpacing(8);
    pl->addWidget(lbElerhetoseg);
    pl->addWidget(lbKapcsolat);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    lay->addWidget(OKButton, 0, Qt::AlignHCenter);
    // Sized once from the finished layout's hint, at least 340 pixels wide, and then fixed.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
    centreOnScreen(this);
}

SplashWindow::SplashWindow(const QString &logoFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      m_delay(new QTimer(this)), m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("frm_Logo"));
    setWindowTitle(QString::fromLatin1(comm::kProductName));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(picture);
    // With a Logo.jpg the window takes the picture's exact size; without one it is a plain grey
    // 400 by 260 box.
    const QPixmap logo(QDir(logoFolder).filePath(QStringLiteral("Logo.jpg")));
    m_hasPicture = !logo.isNull();
    if (m_hasPicture) {
        picture->setPixmap(logo);
        setFixedSize(logo.size());
    } else {
        setFixedSize(400, 260);
    }
    // The delay fires once after kDelayMs; the tick repeats every kStepMs until the fade ends.
    m_delay->setSingleShot(true);
    m_delay->setInterval(comm::SplashFade::kDelayMs);
    m_tick->setInterval(comm::SplashFade::kStepMs);
    connect(m_delay, &QTimer::timeout, this, &SplashWindow::delayElapsed);
    connect(m_tick, &QTimer::timeout, this, &SplashWindow::fadeTick);
    centreOnScreen(this);
}

void SplashWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The delay starts only on the first show, when no timer runs and the fade has taken no step;
    // a later show during or after the fade restarts nothing.
    if (!m_delay->isActive() && !m_tick->isActive() && m_fade.steps() == 0) m_delay->start();
}

void SplashWindow::delayElapsed()
{
    // Stopping the single-shot delay does no harm when the slot is called directly, and the
    // repeating tick takes over.
    m_delay->stop();
    m_tick->start();
}

void SplashWindow::fadeTick()
{
    // Each tick takes one fade step and maps its 0 to 255 opacity onto Qt's 0.0 to 1.0, so 128
    // gives about 0.50. On the last step the tick stops and close deletes the window.
    const bool last = m_fade.step();
    setWindowOpacity(m_fade.opacity() / 255.0);
    if (last) {
        m_tick->stop();
        close();
    }
}

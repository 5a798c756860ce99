// The language template from the window side: a sample window's keys in owner order, a
// translation kept across openings, and every window the main window's actions open writing its
// section through the one application-wide hook.
#include "UiTestSupport.h"
#include "admin/SettingsEdit.h"
#include "admin/ui/LoginDialog.h"
#include "admin/ui/SettingsDialog.h"
#include "reports/ui/OutputChoice.h"
#include "app/DemoShop.h"
#include "base/Interaction.h"
#include "app/ui/ActionWiring.h"
#include "widgets/LanguageHook.h"
#include "app/ui/MainWindow.h"
#include "base/LanguageFile.h"
#include "comm/Help.h"
#include "comm/ui/HelpWindows.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class LanguageHookTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        base::setLanguageFile(path());
        // The hook is installed on the application itself, so every window that shows during a
        // test writes into lang.ini in this test's folder; TearDown clears the file name again.
        InstallLanguageHook(*qApp);
    }
    void TearDown() override
    {
        base::setLanguageFile(QString());
        WindowTest::TearDown();
    }
    QString path() const { return m_ini.filePath(QStringLiteral("lang.ini")); }
};

// A small window with one of each kind of component the template knows.
std::unique_ptr<QDialog> sampleWindow()
{
    // The object names become the key prefixes and the dialog's name becomes the section, so
    // changing any of them changes the expected key list below.
    auto d = std::make_unique<QDialog>();
    d->setObjectName(QStringLiteral("frm_Minta"));
    d->setWindowTitle(QStringLiteral("Minta"));
    // The action's "&" shortcut marker does not appear in the stored caption, and its status tip
    // is written as the Hint key.
    auto *a = new QAction(QStringLiteral("&Új sor"), d.get());
    a->setObjectName(QStringLiteral("aUj"));
    a->setStatusTip(QStringLiteral("Új sor felvétele"));
    auto *lay = new QVBoxLayout(d.get());
    auto *label = new QLabel(QStringLiteral("Név:"));
    label->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(label);
    // The radio buttons get no keys of their own: they show up as R.Item0 to R.Item2, in the order
    // they were added, after the group's caption.
    auto *r = new QGroupBox(QStringLiteral("Rendezés"));
    r->setObjectName(QStringLiteral("R"));
    auto *rl = new QVBoxLayout(r);
    for (const char *t : {"Név", "Kód", "Ár"}) {
        auto *b = new QRadioButton(QString::fromUtf8(t));
        b->setObjectName(QStringLiteral("rb") + QString::fromUtf8(t));
        rl->addWidget(b);
    }
    lay->addWidget(r);
    auto *tabs = new QTabWidget;
    // The tab page, not the tab widget, gets the key, with the tab text as its caption.
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsAdatok"));
    tabs->addTab(page, QStringLiteral("Adatok"));
    lay->addWidget(tabs);
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("G"));
    // Each header column i is written as G[i].Caption.Itemi, in column order.
    auto *model = new QStandardItemModel(0, 3, grid);
    model->setHorizontalHeaderLabels({QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Ár")});
    grid->setModel(model);
    lay->addWidget(grid);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOk"));
    lay->addWidget(ok);
    return d;
}

// A user who cancels every prompt and answers no.
class CancellingUser : public SilentInteraction {
public:
    // The user registers itself as the interaction for its lifetime and unregisters on
    // destruction, and it swallows errors and warnings without recording them.
    CancellingUser() { setUserInteraction(this); }
    ~CancellingUser() override { setUserInteraction(nullptr); }
    void error(const QString &) override {}
    void warning(const QString &) override {}
};

} // namespace

TEST_F(LanguageHookTest, SampleWindowWritesItsKeysInOwnerOrderAndKeepsTranslations)
{
    {
        // The window is shown and then destroyed within this scope, so its section is in the file
        // before the file is read.
        auto d = sampleWindow();
        d->show();
    }
    IniFile ini(path());
    EXPECT_EQ(ini.keys(QStringLiteral("frm_Minta")),
              (QStringList{QStringLiteral("Caption"), QStringLiteral("aUj.Caption"), QStringLiteral("aUj.Hint"),
                           QStringLiteral("Label1.Caption"), QStringLiteral("R.Caption"), QStringLiteral("R.Item0"),
                           QStringLiteral("R.Item1"), QStringLiteral("R.Item2"), QStringLiteral("tsAdatok.Caption"),
                           QStringLiteral("G[0].Caption.Item0"), QStringLiteral("G[1].Caption.Item1"),
                           QStringLiteral("G[2].Caption.Item2"), QStringLiteral("btnOk.Caption")}));
    EXPECT_EQ(ini.readString(QStringLiteral("frm_Minta"), QStringLiteral("aUj.Caption")), QStringLiteral("Új sor"));
    EXPECT_EQ(ini.readString(QStringLiteral("frm_Minta"), QStringLiteral("R.Item2")), QStringLiteral("Ár"));

    // A translation typed in between two openings stays.
    ini.writeString(QStringLiteral("frm_Minta"), QStringLiteral("Label1.Caption"), QStringLiteral("Name:"));
    ASSERT_TRUE(ini.save(path()));
    {
        auto d = sampleWindow();
        d->show();
    }
    IniFile again(path());
    EXPECT_EQ(again.readString(QStringLiteral("frm_Minta"), QStringLiteral("Label1.Caption")), QStringLiteral("Name:"));
    EXPECT_EQ(again.keys(QStringLiteral("frm_Minta")).size(), 13);
}

TEST_F(LanguageHookTest, UnnamedLabelsCheckBoxesGroupsAndPagesGetTheirKeysToo)
{
    loadSessionSettings();
    LoginDialog login;
    login.show();
    OutputChoiceDialog output({QStringLiteral("Irodai")}, QStringLiteral("Irodai"), false, true);
    output.show();
    admin::SettingsEdit edit(db(), Beall());
    SettingsDialog settings(edit);
    settings.show();

    const IniFile ini(path());
    // The lambda returns the section as key=value lines in the file's own order, which the order
    // checks below depend on.
    const auto section = [&ini](const char *name) {
        QStringList lines;
        for (const QString &key : ini.keys(QLatin1String(name)))
            lines << key + u'=' + ini.readString(QLatin1String(name), key);
        return lines;
    };
    // The login window's unnamed labels get the keys Label1 and Label2.
    EXPECT_EQ(section("frm_Login"),
              (QStringList{QStringLiteral("Caption=Belépés azonosítás"), QStringLiteral("Label1.Caption=Felhasználó"),
                           QStringLiteral("Label2.Caption=Jelszó"), QStringLiteral("btnOk.Caption=OK"),
                           QStringLiteral("btnUjJelszo.Caption=Új jelszó"), QStringLiteral("btnMegsem.Caption=Mégsem")}));
    // A radio group: its caption, then its items in order.
    const QStringList choice = section("NyomValaszt");
    const qsizetype group = choice.indexOf(QStringLiteral("RadioGroup1.Caption=Nyomtatás típusa"));
    // The group's caption must have at least one line before it, the window caption, and its five
    // items follow it directly.
    ASSERT_GE(group, 1) << choice.join(u'|').toStdString();
    EXPECT_EQ(choice.mid(group + 1, 5),
              (QStringList{QStringLiteral("RadioGroup1.Item0=Nyomtatási kép"), QStringLiteral("RadioGroup1.Item1=Nyomtatás"),
                           QStringLiteral("RadioGroup1.Item2=Excelbe (CSV)"), QStringLiteral("RadioGroup1.Item3=Html export"),
                           QStringLiteral("RadioGroup1.Item4=PDF")}));

    // Every text the settings dialog shows, in the order of its pages.
    QStringList shown;
    for (const QString &line : section("frm_Beallit")) shown << line.section(u'=', 1);
    const QStringList expected{
        QStringLiteral("Beállítások"), QStringLiteral("Általános adatok"), QStringLiteral("Szállítólevél"),
        QStringLiteral("Mozgásnál nem kell árra rákérdezni"), QStringLiteral("Általános"), QStringLiteral("Alapértelmezett város"),
        QStringLiteral("Képernyő színezés engedélyezett"), QStringLiteral("Ügyfél a gyorseladáshoz"), QStringLiteral("száll.hat.(nap)"),
        QStringLiteral("Megjegyzés a szállítólevélen"), QStringLiteral("Cikktörzs"), QStringLiteral("Lehet negatív készlet"),
        QStringLiteral("pénzformátum"), QStringLiteral("Főképernyőn szabad mezők"), QStringLiteral("Cikkszám maszk"),
        QStringLiteral("Adatbázis"), QStringLiteral("Belépésnél jelszót kér"), QStringLiteral("HTML exportok mappája"),
        QStringLiteral("Van Micra Eco pénztárgép kapcsolat"), QStringLiteral("e-mail cím"), QStringLiteral("Nyomtatók"),
        QStringLiteral("Egyéb nyomtatások nyomtatója"), QStringLiteral("Elektronikus másolatok mappája"), QStringLiteral("OK"),
        QStringLiteral("Mégsem")};
    // Each expected text is searched for from just after the previous match, so a missing text
    // (-1) or one out of order fails; the position advances only on a find, so one miss does not
    // fail the texts after it.
    qsizetype at = -1;
    for (const QString &text : expected) {
        const qsizetype found = shown.indexOf(text, at + 1);
        EXPECT_GT(found, at) << text.toStdString() << " missing or out of order in " << shown.join(u'|').toStdString();
        if (found > at) at = found;
    }
    // A named checkbox gets its own Caption key.
    EXPECT_TRUE(ini.valueExists(QStringLiteral("frm_Beallit"), QStringLiteral("chszallevvanar.Caption")));
}

TEST_F(LanguageHookTest, EveryWindowOfTheMainWindowsActionsWritesItsSection)
{
    PopulateDemoShop(db());
    loadSessionSettings();
    Beall().programFolder = folder();
    Beall().databaseFolder = folder();
    CancellingUser user;
    const comm::UrlOpener opener = comm::urlOpener();
    // Opening URLs is replaced for the walk by a function that reports success, and the old opener
    // is put back afterwards.
    comm::urlOpener() = [](const QUrl &) { return true; };
    RegisterMainWindowActions();

    // Each program window that shows is noted and closed again at once.
    QSet<QString> shown;
    QObject closer;
    struct Filter : QObject {
        QSet<QString> *shown;
        // Every Show event in the application passes through here; the filter returns false, so
        // the window still shows normally.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->isWidgetType()) {
                auto *w = static_cast<QWidget *>(o);
                // Every window but menus, Qt's own boxes and the main window; one without a name
                // is noted by its class so that it fails below.
                const bool qtOwn = qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w)
                    || qobject_cast<QProgressDialog *>(w) || qobject_cast<QInputDialog *>(w);
                if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !qtOwn
                    && w->objectName() != QLatin1String("frm_Main")) {
                    shown->insert(w->objectName().isEmpty() ? QStringLiteral("<%1>").arg(QLatin1String(w->metaObject()->className()))
                                                            : w->objectName());
                    // Closing is posted with the window as context, so it runs once the window's
                    // own show (or exec) has started, and a dialog is rejected so that a modal
                    // exec returns.
                    QPointer<QWidget> p(w);
                    QTimer::singleShot(0, w, [p] {
                        if (!p) return;
                        if (auto *d = qobject_cast<QDialog *>(p.data())) d->reject();
                        else p->close();
                    });
                }
            }
            return false;
        }
    } filter;
    filter.shown = &shown;
    qApp->installEventFilter(&filter);

    {
        MainWindow w;
        w.startSession();
        w.show();
        ShowSplash(&w);
        // Actions that leave the program or start outside programs are not windows of it.
        const QSet<QString> skip{QStringLiteral("aBezar"), QStringLiteral("aKarbantart"), QStringLiteral("aUjdonsag")};
        // Each of the four pages is visited, since enabled actions and handlers can differ by
        // page, and processEvents lets the posted closes run after each action.
        for (int page = 0; page < 4; ++page) {
            w.setPage(page);
            for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
                const QString name = QLatin1String(d.name);
                if (skip.contains(name)) continue;
                QAction *a = w.action(name);
                if (a && a->isEnabled() && !a->isCheckable()) w.runAction(name);
                QApplication::processEvents();
            }
        }
    }
    qApp->removeEventFilter(&filter);
    comm::urlOpener() = opener;
    // Every action handler is reset to null, both the plain name and its four page-suffixed names,
    // so nothing registered here remains for later tests.
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        const QString name = QLatin1String(d.name);
        MainWindow::setActionHandler(name, nullptr);
        for (const char *page : {"@items", "@customers", "@suppliers", "@documents"})
            MainWindow::setActionHandler(name + QLatin1String(page), nullptr);
    }

    // The windows of this change are among them, so the walk cannot pass by opening nothing.
    for (const char *name : {"frm_SQL", "frm_Readme", "frm_Nevjegy", "frm_Cassa", "frm_Logo"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
    const IniFile ini(path());
    for (const QString &name : shown) {
        // A name in angle brackets marks a window shown without an object name, which the filter
        // recorded by its class name.
        EXPECT_FALSE(name.startsWith(u'<')) << "a window without its component name: " << name.toStdString();
        EXPECT_TRUE(ini.valueExists(name, QStringLiteral("Caption"))) << name.toStdString();
        EXPECT_FALSE(ini.readString(name, QStringLiteral("Caption")).isEmpty()) << name.toStdString();
    }
    // The main window itself must write no section.
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("frm_Main")));
    std::cout << "windows opened: " << QStringList(shown.values()).join(u' ').toStdString() << '\n';
}

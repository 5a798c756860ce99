// The main window's actions: the action table, the menus and toolbars made from it, and the
// handlers of the actions that act on the pages themselves.
#include "app/ui/MainWindow.h"

#include "admin/Rights.h"
#include "admin/ui/AdminWindows.h"
#include "app/ui/ActionIcons.h"
#include "base/Interaction.h"
#include "base/ItemCode.h"
#include "masterdata/Items.h"
#include "masterdata/Partners.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using M = MainWindow;

const QList<MainWindow::ActionDef> &MainWindow::actionTable()
{
    // right: "*" checks the action's own key, "*@" the key with the shown page ("aUj@items");
    // the gate's own table decides which keys need which rights.
    static const QList<ActionDef> table{
        // Records and lists
        {"aUj", "Új sor", nullptr, "Ins", "*@", &M::doNew, 0},
        {"aSzerkeszt", "Szerkesztés", nullptr, "F2", "*@", &M::doEdit, 0},
        {"aTorol", "Törlés", nullptr, "Ctrl+Del", "*@", &M::doDelete, 0},
        {"aNyomtatKep", "Nyomtatási kép", nullptr, "Ctrl+K", "*", nullptr, 0},
        {"aNyomtat", "Nyomtat", nullptr, "Ctrl+P", "*", nullptr, 0},
        {"aExcelbe", "Excelbe", nullptr, "Ctrl+L", "*", nullptr, 0},
        {"aHtmlExport", "Html export", nullptr, "Ctrl+H", "*", nullptr, 0},
        {"aKeszletMent", "Pillanatnyi készletek mentése", nullptr, nullptr, "*", nullptr, 0},
        {"aKeszletBongeszo", "Elmentett készletek böngésző", nullptr, nullptr, "*", nullptr, 0},
        {"aCikktorzsFrissit", "Cikktörzs frissítés külső állományból", nullptr, nullptr, "*", nullptr, 0},
        {"aKeszletModosit", "Készletek módosítása", nullptr, nullptr, "*", nullptr, 0},
        {"aCikkszamJavit", "Cikkszámok javítása", nullptr, nullptr, "*", nullptr, 0},
        {"aKeres", "Ugrás a keresőmezőbe", nullptr, "Ctrl+F", "*", &M::doFocusSearch, 0},
        {"aKereso", "Keresés", "Részletes kereső", "Ctrl+T", "*", nullptr, 0},
        {"aFrissit", "Frissítés", nullptr, "F5", "*", &M::doRefresh, 0},
        {"aKatSzur", "Kategória szűrés", nullptr, nullptr, "*", &M::doCategoryFilter, Checkable},
        {"aNemNulla", "Csak nem nulla készlet", "Szűrés", "Ctrl+N", "*", &M::doStockFilter, Checkable},
        {"aKeres1", "Azonnal keres", nullptr, nullptr, "*", &M::doSearchTyping, Checkable},
        {"aKeres2", "Vonalkód olvasó", nullptr, nullptr, "*", &M::doSearchBarcode, Checkable},
        {"aBezar", "Kilépés a programból", nullptr, nullptr, "*", &M::doQuit, 0},
        // Pages, view and master data
        {"aCikktorzs", "Cikktörzs", nullptr, "Alt+1", "*", &M::doItemsPage, Checkable},
        {"aVevok", "Vevők", nullptr, "Alt+2", "*", &M::doCustomersPage, Checkable},
        {"aBeszallito", "Beszállítók", nullptr, "Alt+3", "*", &M::doSuppliersPage, Checkable},
        {"aMozgas", "Mozgások", nullptr, "Alt+4", "*", &M::doDocumentsPage, Checkable},
        {"aBetuNovel", "Betűméret növelése", nullptr, nullptr, "*", &M::doFontLarger, 0},
        {"aBetuCsokkent", "Betűméret csökkentése", nullptr, nullptr, "*", &M::doFontSmaller, 0},
        {"aMe", "Mértékegységek", nullptr, nullptr, "*", nullptr, 0},
        {"aSzarmazas", "Származás", nullptr, nullptr, "*", nullptr, 0},
        {"aKategoria", "Termék kategóriák", nullptr, nullptr, "*", nullptr, 0},
        // Documents, items and partners
        {"aBevet", "Új bevétjegy készítés", "Új bevétjegy", "Shift+F5", "*", nullptr, 0},
        {"aVisszavet", "Új visszáru", "Új visszavét", "Ctrl+F5", "*", nullptr, 0},
        {"aSzallito", "Új áru kiadás (szállítólevél)", "Új szállítólevél", "F6", "*", nullptr, 0},
        {"aSelejt", "Selejtezés", "Új selejtezés", "F7", "*", nullptr, 0},
        {"aUjSajatFelh", "Saját felh.", "Új saját felhasználás", "Shift+F7", "*", nullptr, 0},
        {"aUjBizonylat", "Új bizonylat", "Új bizonylat (ügyfélnek)", "F3", "*", nullptr, 0},
        {"aMozgKonyvel", "Könyvel", nullptr, "F8", "*", &M::doPost, 0},
        {"aBevKeres", "Biz.keres", "Bevét számlaszám keresés", "Ctrl+S", "*", &M::doFindReference, 0},
        {"aMozgEredeti", "Eredeti bizonylatszám javítása", nullptr, "Ctrl+J", "*", &M::doCorrectReference, 0},
        {"aUgrik", "Ügyfélre...", "Ugrás az ügyfélre", nullptr, "*", &M::doJumpToPartner, 0},
        // Ctrl+L belongs to "Excelbe", which comes first; the menu still shows it here.
        {"aLevelKuld", "E-Mail", "Bizonylat küldése levélben", "Ctrl+L", "*", nullptr, MenuKeyOnly},
        {"aLevelUgyfel", "E-Mail", "Levél küldése ügyfélnek", nullptr, "*", nullptr, 0},
        // A menu entry of the documents menu that has never been bound to a function.
        {"aLevelUgyfelMenu", "Levél küldése ügyfélnek", nullptr, "Ctrl+Shift+L", "*", nullptr, 0},
        {"aCetli", "Cetli nyomtatás", nullptr, nullptr, "*", nullptr, 0},
        {"aGari", "Garanciajegy", nullptr, nullptr, "*", nullptr, 0},
        {"aVKod", "Vonalkód", "Vonalkód nyomtatás", nullptr, "*", nullptr, 0},
        {"aDymo", "Dymo", nullptr, nullptr, "*", nullptr, 0},
        {"aVeszek", "Veszek ...", "Ebből veszek ...", "Ctrl+B", "*", nullptr, 0},
        {"aEladok", "Eladok...", "Ebből eladok ...", "Ctrl+Shift+E", "*", nullptr, 0},
        {"aGyorsElad", "Eladok (gyors)", "Ebből eladok (Gyors)", "Ctrl+E", "*", nullptr, 0},
        {"aCikkKartonBongeszo", "Cikk-karton", "Cikk-karton böngésző", "Shift+Alt+C", "*", nullptr, 0},
        // Cash box and cash register
        {"aKassa", "Kassza", nullptr, "F12", "*", nullptr, 0},
        {"aKasszaNyom", "Kassza nyomtatás", nullptr, nullptr, "*", nullptr, 0},
        {"aKasszaTipus", "Kassza típusok", nullptr, nullptr, "*", nullptr, 0},
        {"aPGepPlu", "Cikktörzs adatok (PLU) feltöltése", nullptr, nullptr, "*", nullptr, 0},
        {"aPGepForgLetolt", "Forgalmi adatok letöltése", nullptr, nullptr, "*", nullptr, 0},
        {"aPGepForgAut", "Forgalmi adatok automatikus letöltése pénztárgépről", nullptr, nullptr, "*", nullptr, 0},
        // Reports and analyses
        {"aCikkKarton", "Cikk karton", nullptr, nullptr, "*", nullptr, 0},
        {"aKeszletValtozas", "Készletváltozások időszakra", nullptr, nullptr, "*", nullptr, 0},
        {"aKeszlet", "Raktári készletek", nullptr, nullptr, "*", nullptr, 0},
        {"aArlista", "Árlista nyomtatás", nullptr, nullptr, "*", nullptr, 0},
        {"aHtml", "Raktári készletek HTML exportja", nullptr, nullptr, "*", nullptr, 0},
        {"aChKeszletKat", "Készletérték megoszlás kategóriánként", nullptr, nullptr, "*", nullptr, 0},
        {"aMinKlt", "Minimumkészletek alatti cikkek elemzés", nullptr, nullptr, "*", nullptr, 0},
        {"aElfekvo", "Elfekvő készletek", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoLista", "Vevők törzse", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoAdatlap", "Vevő adatlap", nullptr, nullptr, "*", nullptr, 0},
        {"aBeszLista", "Beszállítók törzse", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoBeszAdatlap", "Beszállító adatlap", nullptr, nullptr, "*", nullptr, 0},
        {"aMozgCikk", "Mozgások összesítése", nullptr, nullptr, "*", nullptr, 0},
        {"aMiTortent", "Mi történt?", nullptr, nullptr, "*", nullptr, 0},
        {"aErtIdoszak", "Értékesítések időszakra", nullptr, nullptr, "*", nullptr, 0},
        {"aEgycikkMozog", "Egy cikk mozgásai", nullptr, nullptr, "*", nullptr, 0},
        {"aTop10", "Ügyfelek vásárlási értékei", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoVesz", "Kiszállítások vevőnként (részletes)", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoCsakEgy", "Kiszállítások vevőnként (részletes, csak egy vevő)", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoOssz", "Kiszállítások vevőnként (összesen)", nullptr, nullptr, "*", nullptr, 0},
        {"aBevetSzall", "Bevételezések szállítónként (részletes)", nullptr, nullptr, "*", nullptr, 0},
        {"aCsakEgyBesz", "Bevételezések szállítónként (részletes, csak egy beszállító)", nullptr, nullptr, "*", nullptr, 0},
        {"aBevetOssz", "Bevételezések szállítónként (összesen)", nullptr, nullptr, "*", nullptr, 0},
        {"aVevoForg", "Vevőforgalom", "Vevő forgalma összesen", nullptr, "*", nullptr, 0},
        {"aBeszallForg", "Beszáll.forg.", "Beszállító forgalma összesen", nullptr, "*", nullptr, 0},
        {"aChArbevKat", "Árbevétel megoszlás kategóriánként", nullptr, nullptr, "*", nullptr, 0},
        {"aChArbev", "Árbevétel alakulása hónaponként", nullptr, nullptr, "*", nullptr, 0},
        // System and help
        {"aTulajdonos", "Tulajdonos adatai", nullptr, nullptr, "*", nullptr, 0},
        // The users window checks the administrator right itself.
        {"aFelhasznalo", "Felhasználók", nullptr, nullptr, "", &M::doUsers, 0},
        {"aLevBeallit", "Levélküldés beállításai", nullptr, nullptr, "*", nullptr, 0},
        {"aSQL", "Szabad lekérdezés", nullptr, nullptr, "*", nullptr, 0},
        {"aAdatbazis", "Adatbázisok", nullptr, nullptr, "*", &M::doDatabases, 0},
        {"aKarbantart", "Adatbázis karbantartás", nullptr, nullptr, "*", &M::doMaintenance, 0},
        {"aArchival", "Adatbázis archiválása", nullptr, nullptr, "*", &M::doArchive, 0},
        {"aBeallit", "Beállítások", nullptr, "Alt+Return", "*", nullptr, 0},
        {"aSugo", "Súgó", nullptr, "F1", "*", nullptr, 0},
        {"aDoksi", "Program dokumentáció", nullptr, "Shift+F1", "*", nullptr, 0},
        {"aFontos", "Fontos információk", nullptr, nullptr, "*", nullptr, 0},
        {"aLevel", "Levélküldés Vendriknak", nullptr, nullptr, "*", nullptr, 0},
        {"aHonlap", "Vendrik honlapja", nullptr, nullptr, "*", nullptr, 0},
        {"aUjdonsag", "Újdonságok az Interneten", nullptr, nullptr, "*", nullptr, 0},
        {"aNevjegy", "Névjegy", nullptr, "Alt+F1", "*", nullptr, 0},
    };
    return table;
}

// Actions whose windows come with other parts of the program. They stay in their places,
// disabled, until that part registers its handler (setActionHandler); its entry then leaves
// this list.
const QStringList &MainWindow::waitingActions()
{
    static const QStringList waiting{
        // item editor (new, edit), partner editor, document editor
        "aUj@items", "aSzerkeszt@items", "aUj@customers", "aSzerkeszt@customers", "aUj@suppliers",
        "aSzerkeszt@suppliers", "aSzerkeszt@documents",
        // exports
        "aExcelbe", "aHtmlExport",
        // stock snapshots, import, stock modification, code correction, detailed search, stock card
        "aKeszletMent", "aKeszletBongeszo", "aCikktorzsFrissit", "aKeszletModosit", "aCikkszamJavit", "aKereso",
        "aCikkKartonBongeszo",
        // code tables
        "aMe", "aSzarmazas", "aKategoria", "aKasszaTipus",
        // new documents (partner picker and document editor), quick sale and purchase
        "aBevet", "aVisszavet", "aSzallito", "aSelejt", "aUjSajatFelh", "aUjBizonylat", "aVeszek", "aEladok",
        "aGyorsElad",
        // mail, labels, warranty cards
        "aLevelKuld", "aLevelUgyfel", "aGari", "aVKod", "aDymo",
        // cash box and cash register
        "aKassa",
        // reports and analyses
        "aCikkKarton", "aKeszletValtozas", "aKeszlet", "aArlista", "aHtml", "aChKeszletKat", "aMinKlt", "aElfekvo",
        "aVevoLista", "aVevoAdatlap", "aBeszLista", "aVevoBeszAdatlap", "aMozgCikk", "aMiTortent", "aErtIdoszak",
        "aEgycikkMozog", "aTop10", "aVevoVesz", "aVevoCsakEgy", "aVevoOssz", "aBevetSzall", "aCsakEgyBesz",
        "aBevetOssz", "aVevoForg", "aBeszallForg", "aChArbevKat", "aChArbev",
        // owner data, mail settings, settings
        "aTulajdonos", "aLevBeallit", "aBeallit",
    };
    return waiting;
}

namespace {
QHash<QString, MainWindow::ActionHandler> &handlers()
{
    static QHash<QString, MainWindow::ActionHandler> h;
    return h;
}
} // namespace

void MainWindow::setActionHandler(const QString &key, ActionHandler handler)
{
    if (handler) handlers().insert(key, std::move(handler));
    else handlers().remove(key);
}

void MainWindow::buildActions()
{
    m_pageGroup = new QActionGroup(this);
    m_modeGroup = new QActionGroup(this);
    const QList<ActionDef> &table = actionTable();
    for (int i = 0; i < table.size(); ++i) {
        const ActionDef &d = table[i];
        const QString name = QLatin1String(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        const QString hint = d.hint ? QString::fromUtf8(d.hint) : caption;
        auto *a = new QAction(this);
        a->setObjectName(name);
        a->setText(caption);
        a->setIconText(caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        a->setIcon(ActionIcon(name));
        if (d.key) {
            const QKeySequence key(QLatin1String(d.key));
            // Shown after a tab in menus, but not bound: the key runs the action that owns it.
            if (d.flags & MenuKeyOnly) a->setText(caption + u'\t' + key.toString(QKeySequence::NativeText));
            else a->setShortcut(key);
        }
        a->setCheckable(d.flags & Checkable);
        if (name == QLatin1String("aCikktorzs") || name == QLatin1String("aVevok") || name == QLatin1String("aBeszallito")
            || name == QLatin1String("aMozgas"))
            m_pageGroup->addAction(a);
        if (name == QLatin1String("aKeres1") || name == QLatin1String("aKeres2")) m_modeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            const ActionDef &def = actionTable()[i];
            const QString name = QLatin1String(def.name);
            ActionHandler hook = handlers().value(name + u'@' + pageKey(page()), handlers().value(name));
            if (!def.run && !hook) return;
            QString key = QLatin1String(def.right);
            if (key == QLatin1String("*")) key = QLatin1String(def.name);
            else if (key == QLatin1String("*@")) key = QLatin1String(def.name) + u'@' + pageKey(page());
            if (!key.isEmpty() && !admin::CheckRight(key)) return;
            if (hook) hook(*this);
            else (this->*def.run)();
        });
        addAction(a);
        m_actions.insert(name, a);
    }
    m_actions.value(QStringLiteral("aKeres1"))->setChecked(true);
    m_actions.value(QStringLiteral("aCikktorzs"))->setChecked(true);
}

bool MainWindow::runAction(const QString &name)
{
    QAction *a = action(name);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

void MainWindow::updateActionStates()
{
    const QString here = QLatin1Char('@') + pageKey(page());
    const QStringList &waiting = waitingActions();
    const bool cashRegister = Beall().vanpenztargep;
    for (const ActionDef &d : actionTable()) {
        const QString name = QLatin1String(d.name);
        QAction *a = m_actions.value(name);
        bool on = handlers().contains(name) || handlers().contains(name + here)
                  || (d.run && !waiting.contains(name) && !waiting.contains(name + here));
        if (name.startsWith(QLatin1String("aPGep"))) {
            a->setVisible(cashRegister);
            on = on && cashRegister;
        }
        if (name == QLatin1String("aFrissit")) {
            a->setVisible(m_sessionStarted);
            on = on && m_sessionStarted;
        }
        a->setEnabled(on);
    }
}

namespace {

// Menu text: action names, "-" for a separator and "{Title|...}" for a submenu.
void addMenuItems(const MainWindow &w, QMenu *menu, const QString &spec, int &pos)
{
    while (pos < spec.size()) {
        const QChar c = spec[pos];
        if (c.isSpace()) {
            ++pos;
        } else if (c == u'}') {
            ++pos;
            return;
        } else if (c == u'-') {
            menu->addSeparator();
            ++pos;
        } else if (c == u'{') {
            const int bar = spec.indexOf(u'|', pos);
            QMenu *sub = menu->addMenu(spec.mid(pos + 1, bar - pos - 1));
            pos = bar + 1;
            addMenuItems(w, sub, spec, pos);
        } else {
            int end = pos;
            while (end < spec.size() && !spec[end].isSpace() && spec[end] != u'}') ++end;
            const QString name = spec.mid(pos, end - pos);
            QAction *a = w.action(name);
            Q_ASSERT_X(a, "menu", qPrintable(name));
            if (a) menu->addAction(a);
            pos = end;
        }
    }
}

void fillMenu(const MainWindow &w, QMenu *menu, const QString &spec)
{
    int pos = 0;
    addMenuItems(w, menu, spec, pos);
}

} // namespace

void MainWindow::buildMenus()
{
    const QList<QPair<QString, QString>> menus{
        {QStringLiteral("Rekordok"),
         QStringLiteral("aUj aSzerkeszt aTorol - aNyomtatKep aNyomtat - aExcelbe aHtmlExport - aKeszletMent aKeszletBongeszo - "
                        "aCikktorzsFrissit aKeszletModosit aCikkszamJavit - aBezar")},
        {QStringLiteral("Nézet"), QStringLiteral("aBetuNovel aBetuCsokkent")},
        {QStringLiteral("Törzsadatok"), QStringLiteral("aMe aSzarmazas aKategoria")},
        {QStringLiteral("Mozgások"),
         QStringLiteral("aBevet aVisszavet aSzallito - aSelejt aUjSajatFelh - aBevKeres aMozgEredeti - aLevelKuld aLevelUgyfelMenu")},
        {QStringLiteral("Kassza"), QStringLiteral("aKassa aKasszaNyom - aKasszaTipus - aPGepPlu aPGepForgLetolt aPGepForgAut")},
        {QStringLiteral("Nyomtatások"),
         QStringLiteral("{Cikktörzs, és készlet |aCikkKarton aCikkKartonBongeszo - aKeszlet aArlista - aHtml - aChKeszletKat} "
                        "{Mozgások elemzése|"
                        "{Vevők, kiszállítások|aVevoForg - aMiTortent aTop10 aErtIdoszak - aVevoVesz aVevoCsakEgy aVevoOssz} "
                        "{Beszállítók, beérkezések|aBeszallForg - aBevetSzall aCsakEgyBesz aBevetOssz} "
                        "- aMozgCikk aKeszletValtozas - aEgycikkMozog - aChArbevKat aChArbev} "
                        "- aVevoLista aVevoAdatlap aBeszLista aVevoBeszAdatlap")},
        {QStringLiteral("Rendszer"),
         QStringLiteral("aTulajdonos - aFelhasznalo - aLevBeallit - aSQL - aAdatbazis aKarbantart aArchival - aBeallit")},
        {QStringLiteral("Ablak"), QStringLiteral("aCikktorzs aVevok aBeszallito aMozgas")},
        {QStringLiteral("Súgó"), QStringLiteral("aSugo aDoksi - aFontos - aLevel aHonlap aUjdonsag - aNevjegy")},
    };
    for (const auto &[title, spec] : menus) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QStringLiteral("menu") + title);
        fillMenu(*this, m, spec);
    }

    const QString contexts[] = {
        QStringLiteral("aUj aSzerkeszt aTorol - aNyomtat aNyomtatKep - aKeres aKereso - aEladok aVeszek"),
        QStringLiteral("aUj aSzerkeszt aTorol - aNyomtat aNyomtatKep - aKeres - aUjBizonylat"),
        QString(),
        QStringLiteral("aBevet aVisszavet aSzallito aSelejt - aMozgKonyvel - aNyomtat aNyomtatKep - aBevKeres - aLevelKuld"),
    };
    for (int p = 0; p < 4; ++p) {
        if (p == SuppliersPage) {
            m_page[p].context = m_page[CustomersPage].context; // one menu serves both partner grids
            continue;
        }
        auto *m = new QMenu(this);
        m->setObjectName(QStringLiteral("context%1").arg(p));
        fillMenu(*this, m, contexts[p]);
        m_page[p].context = m;
    }
}

void MainWindow::buildToolbars()
{
    QToolBar *common = addToolBar(QStringLiteral("Eszköztár"));
    common->setObjectName(QStringLiteral("commonToolbar"));
    common->setMovable(false);
    common->setToolButtonStyle(Qt::ToolButtonIconOnly);
    common->setIconSize(QSize(20, 20));
    for (const QString &name : QStringLiteral("aFrissit - aCikktorzs aVevok aBeszallito aMozgas - aNyomtat aNyomtatKep - "
                                              "aExcelbe aHtmlExport - aBetuNovel aBetuCsokkent - aSugo aFontos aUjdonsag - aBezar")
                                   .split(u' ', Qt::SkipEmptyParts)) {
        if (name == QLatin1String("-")) common->addSeparator();
        else common->addAction(action(name));
    }

    // Page toolbars: "aName", "-", "aName:menu" (the button runs the action, its arrow opens the
    // menu) or "#Caption:menu" (the button only opens the menu).
    const QStringList bars[] = {
        {"aKereso", "-", "#Szűrés:aNemNulla aKatSzur", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aCikkKartonBongeszo", "-",
         "aVeszek", "aEladok:aEladok aGyorsElad", "-", "aDymo", "-",
         "#Elemzések:aCikkKartonBongeszo - aMinKlt - aErtIdoszak aEgycikkMozog aTop10 - aElfekvo - aChKeszletKat"},
        {"aKereso", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aUjBizonylat", "-", "aLevelUgyfel", "-", "aVevoForg"},
        {"aKereso", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aUjBizonylat", "-", "aLevelUgyfel", "-", "aBeszallForg"},
        {"aKereso", "-", "#Új bizonylat:aBevet aVisszavet aSzallito - aSelejt aUjSajatFelh", "aSzerkeszt", "aTorol", "-",
         "aMozgKonyvel", "-", "aNyomtat:aNyomtat aCetli aGari - aVKod", "-", "aLevelKuld", "-", "aBevKeres", "-", "aUgrik", "-",
         "#Elemzések:aTop10 aErtIdoszak aEgycikkMozog aMozgCikk - aChArbev aChArbevKat"},
    };
    for (int p = 0; p < 4; ++p) {
        auto *bar = m_page[p].panel->findChild<QToolBar *>(QStringLiteral("pageToolbar%1").arg(p));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(16, 16));
        for (const QString &item : bars[p]) {
            if (item == QLatin1String("-")) {
                bar->addSeparator();
                continue;
            }
            QWidget *button = nullptr;
            const int colon = item.indexOf(u':');
            if (colon < 0) {
                bar->addAction(action(item));
                button = bar->widgetForAction(action(item));
            } else {
                const QString head = item.left(colon);
                auto *tb = new QToolButton;
                tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                auto *menu = new QMenu(tb);
                fillMenu(*this, menu, item.mid(colon + 1));
                if (head.startsWith(u'#')) {
                    tb->setText(head.mid(1));
                    tb->setIcon(ActionIcon(head == QStringLiteral("#Szűrés") ? QStringLiteral("@Szures")
                                           : head == QStringLiteral("#Elemzések") ? QStringLiteral("@Elemzesek")
                                                                                   : QStringLiteral("aUjBizonylat")));
                    tb->setPopupMode(QToolButton::InstantPopup);
                } else {
                    tb->setDefaultAction(action(head));
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
                }
                tb->setMenu(menu);
                bar->addWidget(tb);
                button = tb;
            }
            if (button) button->setMinimumSize(73, 36);
        }
    }
}

// ---- handlers ------------------------------------------------------------------------------

void MainWindow::doNew()
{
    // Items, customers and suppliers open their editors; the document page has no new row.
}

void MainWindow::doEdit()
{
    // Every page opens its editor on the current row.
}

void MainWindow::doDelete()
{
    ListView *l = shownList();
    if (!l) return;
    const QVariant key = l->currentKey();
    if (!key.isValid() || l->model()->rowCount() == 0) return;
    try {
        if (page() == DocumentsPage) {
            movements::ReverseFromList(store::db(), Beall(), key.toInt());
        } else {
            if (!ui().question(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"))) return;
            if (page() == ItemsPage) masterdata::SoftDeleteItem(store::db(), Beall(), key.toString());
            else masterdata::deletePartner(store::db(), key.toInt());
        }
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    refreshPage();
}

void MainWindow::doFocusSearch()
{
    if (page() == DocumentsPage) return;
    if (ListView *l = shownList()) l->focusSearch(true);
}

void MainWindow::doRefresh() { refreshPage(); }
void MainWindow::doCategoryFilter() { setCategoryFilter(action(QStringLiteral("aKatSzur"))->isChecked()); }
void MainWindow::doStockFilter() { setStockFilter(action(QStringLiteral("aNemNulla"))->isChecked()); }
void MainWindow::doSearchTyping() { setItemSearchMode(SearchMode::Prefix); }
void MainWindow::doSearchBarcode() { setItemSearchMode(SearchMode::Barcode); }
void MainWindow::doQuit() { close(); }
void MainWindow::doItemsPage() { setPage(ItemsPage); }
void MainWindow::doCustomersPage() { setPage(CustomersPage); }
void MainWindow::doSuppliersPage() { setPage(SuppliersPage); }
void MainWindow::doDocumentsPage() { setPage(DocumentsPage); }
void MainWindow::doFontLarger() { changeFontSize(true); }
void MainWindow::doFontSmaller() { changeFontSize(false); }

void MainWindow::doPost()
{
    if (page() != DocumentsPage) return;
    ListView *l = shownList();
    if (!l || l->model()->rowCount() == 0) return;
    const QVariant key = l->currentKey();
    if (!key.isValid()) return;
    movements::PostFromList(key.toInt());
    refreshPage();
}

void MainWindow::doFindReference()
{
    if (page() != DocumentsPage) setPage(DocumentsPage);
    ListView *l = list(DocumentsPage);
    if (!l) return;
    QString text;
    if (!ui().askText(QStringLiteral("Keresés"), QStringLiteral("Add meg a bizonylatszámot!"), text)) return;
    text = NormalizeItemCode(text);
    int row = -1;
    try {
        row = l->model()->locateExact(QStringLiteral("bizonylat"), text);
    } catch (const DbError &) {
    }
    // Without a match the walk ends on the last row.
    l->setCurrentRow(row >= 0 ? row : l->model()->rowCount() - 1);
}

void MainWindow::doCorrectReference()
{
    ListView *l = list(DocumentsPage);
    const QVariant key = l ? l->currentKey() : QVariant();
    if (page() != DocumentsPage || !key.isValid() || l->model()->rowCount() == 0) {
        ui().error(QStringLiteral("Nincs kiválasztva bizonylat"));
        return;
    }
    const int mozgas = key.toInt();
    QString text = SqlText(QStringLiteral("SELECT bizonylat FROM mozgas WHERE mozgas=?"), QString(), {mozgas});
    if (!ui().askText(QStringLiteral("Bizonylatszám"), QStringLiteral("Add meg a bizonylatszámot:"), text)) return;
    try {
        store::Transaction tx;
        ExecSql(QStringLiteral("UPDATE mozgas SET bizonylat=? WHERE mozgas=?"), {text, mozgas});
        store::ApplyHeaderHook(store::db(), mozgas);
        tx.commit();
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + e.message());
    }
    refreshPage();
}

void MainWindow::doJumpToPartner()
{
    if (page() != DocumentsPage) return;
    const SqlListModel::Row doc = list(DocumentsPage)->currentRecord();
    if (!doc.isValid()) return;
    const int target = doc.value(QStringLiteral("prntip")).toString() == QLatin1String("B") ? SuppliersPage : CustomersPage;
    const QVariant partner = doc.value(QStringLiteral("ugyfel"));
    setPage(target);
    ListView *l = list(target);
    bool found = false;
    try {
        found = !partner.isNull() && l->locateKey(partner.toInt());
    } catch (const DbError &) {
    }
    if (!found) l->setCurrentRow(0);
}

void MainWindow::doUsers() { OpenUsersWindow(this); }
void MainWindow::doDatabases() { OpenDatabaseListWindow(this); }

void MainWindow::doMaintenance()
{
    StartMaintenance(this);
    close();
}

void MainWindow::doArchive()
{
    if (ArchiveNow(this)) refreshPage();
}

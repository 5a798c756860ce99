// The main window's action table and the places of its actions in menus and toolbars.
#include "app/ui/MainActionTable.h"
#include "app/ui/MainWindow.h"

using M = MainWindow;

// Each entry gives, in order, the action's object name, its caption, a hint (nullptr makes the
// caption serve as tool and status tip), a key sequence (nullptr binds none), the right pattern,
// the MainWindow member to run (nullptr keeps the action disabled until a handler is registered
// for it) and flags. buildActions makes one QAction per entry, and its triggered slot finds the
// entry again by index. The table is built once, on first call, and never changes afterwards.
// Names must be unique: m_actions is keyed by them, so a repeated name would leave the earlier
// action unreachable by name.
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
    // The static lives for the whole run, so callers may keep the reference. Example of the right
    // patterns: aTorol shown on the customers page checks "aTorol@customers", aFrissit checks just
    // "aFrissit", and the empty pattern of aFelhasznalo skips the check.
    return table;
}

// Actions whose windows come with other parts of the program. They stay in their places,
// disabled, until that part registers its handler (setActionHandler); its entry then leaves
// this list.
const QStringList &MainWindow::waitingActions()
{
    // Each entry is either a bare action name, which holds the action back on every page, or
    // name@pagekey, with pagekey as pageKey gives it (items, customers, suppliers, documents),
    // which holds it back only while that page is shown. A registered handler for the name or for
    // name@page enables the action whatever this list says. Example: aUj has doNew as its run
    // member and entries for items, customers and suppliers but none for documents. Without a
    // handler it is therefore enabled on the documents page only.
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
        // labels, warranty cards
        "aGari", "aVKod", "aDymo",
        // cash box and cash register
        "aKassa",
        // reports and analyses
        "aCikkKarton", "aKeszletValtozas", "aKeszlet", "aArlista", "aHtml",
        "aMozgCikk", "aMiTortent",
        "aEgycikkMozog",
    };
    // Read by updateActionStates on every call; that is also the only place this list is
    // consulted.
    return waiting;
}

namespace mainactions {

// Each pair is a menu title and its menu text, in the syntax the header describes. buildMenus adds
// the menus in list order, left to right, and names each QMenu "menu" plus its title. Every name
// in the text must be an action of actionTable(): an unknown one trips Q_ASSERT_X in debug builds
// and is skipped otherwise. The Nyomtatások text nests two levels. Its "Mozgások elemzése" submenu
// holds two submenus of its own, then a separator and further actions before its closing brace.
const QList<QPair<QString, QString>> &menuBar()
{
    static const QList<QPair<QString, QString>> menus{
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
    // Like the action table, built on first call and kept for the whole run.
    return menus;
}

// Gives the menu text of a page's grid context menu, with page numbers in pageKey's order. Index
// 2, the suppliers page in that order, is empty: buildMenus skips SuppliersPage and gives it the
// customers menu instead. A page outside 0..3 also gives an empty string, and fillMenu would make
// an empty menu from it.
QString contextMenu(int page)
{
    // Single strings in the same syntax as the menu bar, read by the same parser, though none of
    // them uses a submenu.
    static const QString contexts[] = {
        QStringLiteral("aUj aSzerkeszt aTorol - aNyomtat aNyomtatKep - aKeres aKereso - aEladok aVeszek"),
        QStringLiteral("aUj aSzerkeszt aTorol - aNyomtat aNyomtatKep - aKeres - aUjBizonylat"),
        QString(),
        QStringLiteral("aBevet aVisszavet aSzallito aSelejt - aMozgKonyvel - aNyomtat aNyomtatKep - aBevKeres - aLevelKuld"),
    };
    // Returns a copy of the stored string, so callers cannot change the table.
    return page >= 0 && page < 4 ? contexts[page] : QString();
}

// Tokens are split on single spaces and empty pieces are dropped, so doubled spaces do no harm.
// buildToolbars treats "-" as a separator and looks every other token up as an action. This list
// therefore cannot hold menus or caption-only buttons.
QStringList commonToolbar()
{
    // A new QStringList is built on each call from the one literal.
    return QStringLiteral("aFrissit - aCikktorzs aVevok aBeszallito aMozgas - aNyomtat aNyomtatKep - "
                          "aExcelbe aHtmlExport - aBetuNovel aBetuCsokkent - aSugo aFontos aUjdonsag - aBezar").split(u' ', Qt::SkipEmptyParts);
}

// Unlike the common toolbar, each item is its own string, because an item's menu part contains
// spaces: "#Szűrés:aNemNulla aKatSzur" is one button whose menu holds two actions. In
// "aName:menu", aName is the button's default action and the arrow opens the menu. "#Caption:menu"
// gives a button that only opens the menu. The menu part uses the same syntax as the menu bar.
const QStringList &pageToolbar(int page)
{
    // One list per page, in pageKey's order. The customers and suppliers bars differ only in their
    // last entry.
    static const QStringList bars[] = {
        {"aKereso", "-", "#Szűrés:aNemNulla aKatSzur", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aCikkKartonBongeszo", "-",
         "aVeszek", "aEladok:aEladok aGyorsElad", "-", "aDymo", "-",
         "#Elemzések:aCikkKartonBongeszo - aMinKlt - aErtIdoszak aEgycikkMozog aTop10 - aElfekvo - aChKeszletKat"},
        {"aKereso", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aUjBizonylat", "-", "aLevelUgyfel", "-", "aVevoForg"},
        {"aKereso", "-", "aUj", "aSzerkeszt", "aTorol", "-", "aUjBizonylat", "-", "aLevelUgyfel", "-", "aBeszallForg"},
        {"aKereso", "-", "#Új bizonylat:aBevet aVisszavet aSzallito - aSelejt aUjSajatFelh", "aSzerkeszt", "aTorol", "-",
         "aMozgKonyvel", "-", "aNyomtat:aNyomtat aCetli aGari - aVKod", "-", "aLevelKuld", "-", "aBevKeres", "-", "aUgrik", "-",
         "#Elemzések:aTop10 aErtIdoszak aEgycikkMozog aMozgCikk - aChArbev aChArbevKat"},
    };
    // page must lie in 0..3. The check exists only in debug builds, and there is no empty fallback
    // here as contextMenu has.
    Q_ASSERT(page >= 0 && page < 4);
    // The lists are static, so buildToolbars can iterate the returned reference directly.
    return bars[page];
}

} // namespace mainactions

/*
 * Opens the help, the documentation, a mail to the maker, the maker's website and the news
 * program, and supplies the readme, about and contact texts. Paths are built from the
 * shipped-files or program folder, with the executable's folder used when none is set. Opening
 * URLs and starting programs go through replaceable function objects held in statics. Every
 * failure is reported to the user through ui() instead of being returned, and helpTopics maps
 * window names to help-page anchors.
 */
#include "comm/Help.h"

#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrlQuery>

namespace comm {

namespace {

// The file is checked first, so a missing file and a missing handler give different messages; what
// begins both messages.
void openFile(const QString &path, const QString &what)
{
    if (!QFileInfo(path).isFile()) {
        ui().warning(QStringLiteral("%1 nem található:\n%2").arg(what, QDir::toNativeSeparators(path)));
        return;
    }
    if (!urlOpener()(QUrl::fromLocalFile(path)))
        ui().warning(QStringLiteral("%1 megnyitásához nincs beállítva program:\n%2").arg(what, QDir::toNativeSeparators(path)));
}

} // namespace

// These paths are only joined, never checked; helpFile("/x") gives "/x/Help/index.htm".
QString helpFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Help/index.htm")); }
QString documentationFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Doc/QTX_Mirabox.pdf")); }
QString newsProgram(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Ujdonsag")); }

// Built from QUrl parts so that the subject's space and accented letter are percent-encoded in the
// query.
QUrl supportMailUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(kSupportMail));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Raktár program"));
    url.setQuery(q);
    return url;
}

// The program folder's own Logo.jpg wins; without it the shipped logo folder is used.
QString splashFolder(const QString &programFiles, const QString &shippedFiles)
{
    return QFileInfo::exists(QDir(programFiles).filePath(QStringLiteral("Logo.jpg"))) ? programFiles : shippedFiles;
}

// The lines are joined with '\n', and the initial password is put into the login paragraph through
// %1.
QString readmeText(const QString &initialPassword)
{
    const QString dashes(60, u'-');
    return QStringList{
        QString::fromLatin1(kProductName),
        dashes,
        QStringLiteral("Fontos információk"),
        dashes,
        QString(),
        QStringLiteral("Belépés egy új adatbázisba"),
        QStringLiteral("Új adatbázisban a belépés ki van kapcsolva. Ha a Beállításokban bekapcsolja, "
                       "az első belépéshez a \"rendszergazda\" felhasználót használja, "
                       "alapértelmezett jelszava: \"%1\". Belépés után a Felhasználók ablakban "
                       "változtassa meg, és vegye fel a többi felhasználót.").arg(initialPassword),
        QString(),
        QStringLiteral("A felhasználói nevekben és a jelszavakban a kis- és nagybetű különbözik: "
                       "\"Rendszergazda\" nem azonos a \"rendszergazda\" névvel."),
        QString(),
        QStringLiteral("Rendszerkövetelmények"),
        QStringLiteral("- Linux asztali környezet (X11 vagy Wayland), Qt 6.4 vagy újabb"),
        QStringLiteral("- legalább 1366 × 768 képpontos képernyő"),
        QStringLiteral("- 200 MB szabad hely az adatbázisnak és az archívumoknak"),
        QStringLiteral("- nyomtatáshoz CUPS nyomtató, a PDF-hez nem kell nyomtató"),
        QStringLiteral("- több munkahely egy adatbázison: közös mappa, amelyet minden gép írni tud"),
        QString(),
        QStringLiteral("Az adatbázist rendszeresen archiválja (Rendszer / Adatbázis archiválása), "
                       "az archívumot tartsa másik lemezen is."),
    }.join(u'\n');
}

// Gives the product name, then a new line, 'V' and the version.
QString aboutProductLabel() { return QString::fromLatin1(kProductName) + QStringLiteral("\nV") + QString::fromLatin1(kVersion); }

// The mail address and web site are filled in from the same constants that the mail and site
// actions use.
QString contactBlock()
{
    return QStringLiteral("Vendrik Informatikai Kft.\n"
                          "1117 Budapest, Fehérvári út 12.\n"
                          "Telefon: +36 1 555 0123\n"
                          "E-mail: %1\n"
                          "Honlap: %2").arg(QString::fromLatin1(kSupportMail), QString::fromLatin1(kWebSite));
}

// A function-local static returned by reference, so a test can assign a stub that every later call
// uses. The default hands the URL to QDesktopServices, whose false result the callers report.
UrlOpener &urlOpener()
{
    static UrlOpener f = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    return f;
}

// Replaceable in the same way; the default starts the program detached, with no arguments and with
// folder as its working directory.
ProgramStarter &programStarter()
{
    static ProgramStarter f = [](const QString &program, const QString &folder) {
        return QProcess::startDetached(program, {}, folder);
    };
    return f;
}

// Keys are window names; a "@n" suffix picks a page of the main window, and several windows share
// one anchor.
const QList<HelpTopic> &helpTopics()
{
    static const QList<HelpTopic> topics{
        {"frm_Main", "fomablak"},
        {"frm_Main@0", "cikktorzs"},
        {"frm_Main@1", "ugyfelek"},
        {"frm_Main@2", "ugyfelek"},
        {"frm_Main@3", "mozgasok"},
        {"frm_AdatbazisNyitBDE", "elso-inditas"},
        {"frm_Logo", "elso-inditas"},
        {"frm_Login", "belepes"},
        {"frm_TorzsCikkszam", "cikkek"},
        {"frm_TorzsUgyfel", "partnerek"},
        {"frm_TorzsMe", "kodtablak"},
        {"frm_TorzsMe_Szerkeszt", "kodtablak"},
        {"frm_TorzsSzarmazas", "kodtablak"},
        {"frm_TorzsSzarmazas_Szerkeszt", "kodtablak"},
        {"frm_TorzsKategoria", "kodtablak"},
        {"frm_TorzsKategoria_Szerkeszt", "kodtablak"},
        {"frm_CikkValaszt", "valasztok"},
        {"frm_Szur", "valasztok"},
        {"frm_UgyfelValaszt", "valasztok"},
        {"frm_Keres", "kereso"},
        {"frm_Mozgas", "szerkeszto"},
        {"frm_MennyisegBeker", "szerkeszto"},
        {"frm_SzamBeker", "szerkeszto"},
        {"frm_SzovegBeker", "szerkeszto"},
        {"frm_Cassa", "kassza"},
        {"frm_TorzsCassatip", "kassza-tipusok"},
        {"frm_TorzsCassatip_Szerkeszt", "kassza-tipusok"},
        {"frm_MicraEco", "penztargep"},
        {"frm_LeltarKorr", "leltar"},
        {"frm_KeszletModosit", "keszletmodositas"},
        {"frm_CikktorzsMent", "pillanatkep"},
        {"frm_MentIdo", "pillanatkep"},
        {"frm_CikkKarton", "cikkkarton"},
        {"frm_CikkszamJavit", "cikkszamjavitas"},
        {"frm_CikktorzsFrissit", "import"},
        {"frm_Naplo", "import"},
        {"frm_VKod", "cimkek"},
        {"frm_Dymo", "dymo"},
        {"frm_Gari", "garancia"},
        {"frm_Preview", "kimutatasok"},
        {"frm_Datumbe", "kimutatasok"},
        {"frm_KeszletValtozas", "keszletvaltozas"},
        {"frm_Fifo", "fifo"},
        {"frm_MinKeszlet", "minimum"},
        {"frm_UgyfForg", "ugyfel-kimutatasok"},
        {"frm_UgyfelSorba", "ugyfel-kimutatasok"},
        {"frm_ErtIdoszak", "ertekesites"},
        {"frm_ChArbev", "grafikonok"},
        {"frm_ChArbevKat", "grafikonok"},
        {"frm_ChKeszletKat", "grafikonok"},
        {"frm_Export", "export"},
        {"frm_HtmlExport", "export"},
        {"frm_Level", "level"},
        {"frm_LevelBeallit", "level-beallitas"},
        {"frm_Felhasznalo", "felhasznalok"},
        {"frm_FelhasznaloSzerkeszt", "felhasznalok"},
        {"frm_Beallit", "beallitasok"},
        {"frm_Tulajdonos", "tulajdonos"},
        {"frm_AdatbazisokBDE", "adatbazisok"},
        {"frm_AdatbazisokBDE_Szerkeszt", "adatbazisok"},
        {"frm_SQL", "sql"},
        {"frm_Sugo", "sugo"},
        {"frm_Readme", "sugo"},
        {"frm_Nevjegy", "sugo"},
    };
    return topics;
}

// Matches exactly and case-sensitively, returning the first match: "frm_Main@2" gives "ugyfelek",
// and an unknown topic gives an empty string.
QString helpAnchor(const QString &topic)
{
    for (const HelpTopic &t : helpTopics())
        if (topic == QLatin1String(t.topic)) return QString::fromLatin1(t.anchor);
    return {};
}

// The caller opens the returned path; an empty result means the missing file has already been
// reported.
QString helpPage()
{
    const QString path = helpFile(folderOrExecutables(Beall().shippedFiles()));
    if (QFileInfo(path).isFile()) return path;
    ui().warning(QStringLiteral("A súgó nem található:\n%1").arg(QDir::toNativeSeparators(path)));
    return {};
}

void OpenDocumentation()
{
    openFile(documentationFile(folderOrExecutables(Beall().shippedFiles())), QStringLiteral("A program dokumentációja"));
}

void MailToMaker()
{
    if (!urlOpener()(supportMailUrl()))
        ui().warning(QStringLiteral("Nincs beállítva levelezőprogram. Írjon a %1 címre.").arg(QString::fromLatin1(kSupportMail)));
}

void OpenMakerSite()
{
    if (!urlOpener()(QUrl(QString::fromLatin1(kWebSite))))
        ui().warning(QStringLiteral("Nincs beállítva böngésző. A honlap címe: %1").arg(QString::fromLatin1(kWebSite)));
}

void StartNews()
{
    // The news program is looked for in the program folder, not in the shipped-files folder that
    // help and documentation use.
    const QString folder = folderOrExecutables(Beall().programFolder);
    const QString program = newsProgram(folder);
    const QFileInfo fi(program);
    // A program that is not installed is only an information message; one that fails to start is
    // an error.
    if (!fi.isFile() || !fi.isExecutable()) {
        ui().info(QStringLiteral("Az újdonságokat letöltő program nincs telepítve:\n%1").arg(QDir::toNativeSeparators(program)));
        return;
    }
    if (!programStarter()(program, folder))
        ui().error(QStringLiteral("Az újdonságokat letöltő program nem indult el:\n%1").arg(QDir::toNativeSeparators(program)));
}

} // namespace comm

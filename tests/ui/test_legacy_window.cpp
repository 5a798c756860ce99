// An old shop's folder taken over from "Adatbázisok", and the program started on the result.
#include "ParadoxWriter.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "admin/ui/DatabaseListWindow.h"
#include "app/ui/MainWindow.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "listmodel/SqlListModel.h"
#include "widgets/ListView.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

class LegacyWindow : public WindowTest {
protected:
    // Writes three Paradox tables into the temporary folder: six items, an empty movement table
    // and one settings row, which together make the seven rows the import reports.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_old.isValid());
        const auto path = [&](const char *f) { return QDir(m_old.path()).filePath(QString::fromLatin1(f)); };
        QList<QVariantList> items;
        // Each item's code is the first six letters of its name in capitals (e.g. "Őszibarack" →
        // "ŐSZIBA"). The names are written out of order, so the later sort has something to do.
        for (const char *name : {"Zsák", "Őszibarack", "Alma", "Csavar", "Ökör", "Cukor"})
            items.append({QString::fromUtf8(name).toUpper().left(6), QString::fromUtf8(name), "A", "db", 1.0, 1.0, 1.0, 1.0, "N", "N"});
        writeParadoxTable(path("cikkszam.DB"),
                          {{"cikkszam", PxType::Alpha, 15}, {"cikkszam_nev", PxType::Alpha, 50}, {"kategoria", PxType::Alpha, 10},
                           {"mert", PxType::Alpha, 7}, {"minkeszlet", PxType::Number}, {"kisker_ar", PxType::Number},
                           {"nyilv_ar", PxType::Number}, {"db", PxType::Number}, {"fiktiv", PxType::Alpha, 1}, {"torolve", PxType::Alpha, 1}},
                          items);
        // The movement table takes its columns from the store's own schema definition and gets no
        // rows.
        writeParadoxTable(path("mozgas.DB"), paradoxColumnsFor(*store::tableDef(QStringLiteral("mozgas"))), {});
        // Pickers by name, no login.
        writeParadoxTable(path("beallit.DB"), {{"az", PxType::AutoInc}, {"cikkcikkszam", PxType::Long}, {"vanbelep", PxType::Alpha, 1}},
                          {{1, 1, "N"}});
    }
    void TearDown() override
    {
        // The main window is released before the viewer is restored and the base fixture tears
        // down.
        w.reset();
        legacyReportViewer() = m_viewer;
        WindowTest::TearDown();
    }

    // Holds the legacy shop's files; the folder goes away with the fixture.
    QTemporaryDir m_old;
    // Captures the viewer in place when the fixture is built, so TearDown can put it back after a
    // test replaces it.
    std::function<void(const QString &)> m_viewer = legacyReportViewer();
    std::unique_ptr<MainWindow> w;
};

TEST_F(LegacyWindow, TheImportedShopJoinsTheListAndTheProgramShowsItsItemsInHungarianOrder)
{
    ScriptedInteraction user;
    QString shownReport;
    // Records the report file instead of showing it, so the test can check that the file was
    // written.
    legacyReportViewer() = [&](const QString &file) { shownReport = file; };
    // On the server the import goes into a fresh server database; otherwise it goes into a folder
    // named "atvett" under the test folder.
    const QString target = onServer() ? newServerDatabase() : QDir(folder()).filePath(QStringLiteral("atvett"));
    {
        // The list window is scoped so it is destroyed before the imported database is opened
        // below.
        DatabaseListWindow list;
        // On failure, every message the scripted user saw is printed.
        ASSERT_TRUE(list.importLegacyInto(m_old.path(), {QStringLiteral("Átvett bolt"), target})) << user.texts().join(u'\n').toStdString();
        EXPECT_TRUE(list.entries().contains(admin::DatabaseEntry{QStringLiteral("Átvett bolt"), target}));
    }
    EXPECT_TRUE(QFile::exists(shownReport));
    ASSERT_EQ(user.texts(QStringLiteral("info")).size(), 1);
    // Seven rows: six items, no movements and one settings row.
    EXPECT_TRUE(user.texts(QStringLiteral("info")).first().contains(QStringLiteral("Átvéve: 7 sor")));

    store::openDatabase(target, store::defaultConnectionName());
    loadSessionSettings();
    EXPECT_EQ(Beall().cikkcikkszam, 1); // the shop's own settings came over
    w = std::make_unique<MainWindow>();
    w->startSession();
    ListView *list = w->list(MainWindow::ItemsPage);
    // Clicking column 1's title sorts by name, as the next assertion checks.
    emit list->grid()->horizontalHeader()->sectionClicked(1);
    SqlListModel *items = list->model();
    ASSERT_EQ(items->sortField(), QStringLiteral("cikkszam_nev"));
    QStringList names;
    for (int r = 0; r < items->rowCount(); ++r) names << items->index(r, 1).data().toString();
    // Hungarian order puts "Cs" after "Cu" and "Ö" before "Ő".
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alma"), QStringLiteral("Cukor"), QStringLiteral("Csavar"), QStringLiteral("Ökör"),
                                  QStringLiteral("Őszibarack"), QStringLiteral("Zsák")}));
}

// A failed import (here a missing document table) adds nothing to the list.
TEST_F(LegacyWindow, AFailedImportAddsNoEntry)
{
    ScriptedInteraction user;
    // Without the movement table the import has to fail, and its single error names the missing
    // file.
    QFile::remove(QDir(m_old.path()).filePath(QStringLiteral("mozgas.DB")));
    DatabaseListWindow list;
    const qsizetype before = list.entries().size();
    EXPECT_FALSE(list.importLegacyInto(m_old.path(), {QStringLiteral("Átvett bolt"), QDir(folder()).filePath(QStringLiteral("atvett"))}));
    EXPECT_EQ(list.entries().size(), before);
    ASSERT_EQ(user.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(user.texts(QStringLiteral("error")).first().contains(QStringLiteral("mozgas.DB")));
}

} // namespace

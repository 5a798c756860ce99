// Session values the windows change (the pickers' search modes) reach the program INI through the
// one saver the program registers, with the keys the exit writes; the file waits for the exit.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"
#include "app/ProgramSettings.h"
#include "masterdata/ui/ItemPicker.h"
#include "masterdata/ui/PartnerPicker.h"
#include "store/SettingsChange.h"

#include <QFile>
#include <QStringList>
#include <QRadioButton>

namespace {

class SessionValuesTest : public testsupport::WindowTest {
protected:
    ScriptedInteraction user;
};

// The given sections of ini as lines, keys in their written order.
QStringList sectionLines(const IniFile &ini, const QStringList &sections)
{
    QStringList out;
    for (const QString &s : sections) {
        out << u'[' + s + u']';
        for (const QString &k : ini.keys(s)) out << k + u'=' + ini.readString(s, k);
    }
    return out;
}

} // namespace

TEST_F(SessionValuesTest, PickerSearchModesReachTheIniAsTheExitWritesThem)
{
    Beall().cvFindMode = false;
    Beall().uvFindMode = false;
    {
        ItemPicker w(ItemPickKind::PickItem, QString());
        w.show();
        testsupport::child<QRadioButton>(w, "rbKereso")->click();
        w.reject();
    }
    EXPECT_TRUE(Beall().cvFindMode);
    EXPECT_EQ(programIni().readString("CV", "FindMode"), "1");
    EXPECT_EQ(programIni().readString("UV", "FindMode"), "0");
    {
        PartnerPicker w(true);
        w.show();
        testsupport::child<QRadioButton>(w, "rbKereso")->click();
        w.reject();
    }
    EXPECT_TRUE(Beall().uvFindMode);
    EXPECT_EQ(programIni().readString("UV", "FindMode"), "1");

    EXPECT_FALSE(QFile::exists(programIni().path())) << "the file is written at exit";
    // What the exit alone writes into a fresh INI: the same sections, keys, order and values
    // (the pickers' placement sections come beside them).
    IniFile exitOnly;
    WriteIniSettings(exitOnly, Beall(), PageSortState());
    const QStringList sections = exitOnly.sections();
    ASSERT_TRUE(sections.contains("CV"));
    EXPECT_EQ(sectionLines(programIni(), sections), sectionLines(exitOnly, sections));

    // Without a saver (the command line) only the record changes.
    store::setSessionSaver({});
    store::changeSessionValues([](TBeall &b) { b.cvFindMode = false; });
    EXPECT_FALSE(Beall().cvFindMode);
    EXPECT_EQ(programIni().readString("CV", "FindMode"), "1");
}

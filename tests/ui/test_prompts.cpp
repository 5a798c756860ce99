// The four prompts as the user meets them: what they show, what can be typed, what OK refuses.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include "base/Session.h"
#include "store/Settings.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

namespace {

// Sends a single key press straight to the widget, synchronously and without a release, so the
// widget receives it whether or not it has focus.
void key(QWidget *w, int k, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
}

void typeText(QWidget *w, const QString &text)
{
    // Each character goes in as its own key press. The key code comes from the upper-case
    // character and the event text carries the character as typed, so validators and masks see
    // real typing.
    for (QChar c : text) key(w, c.toUpper().unicode(), QString(c));
}

void enter(QWidget *w) { key(w, Qt::Key_Return, QStringLiteral("\r")); }

// Runs body on the prompt the next exec() opens.
template <class Prompt>
void whenPrompt(const std::function<void(Prompt *)> &body)
{
    // The zero timer fires only once an event loop runs, which happens inside the prompt's exec().
    // This must therefore be called before the Ask call that opens the prompt.
    QTimer::singleShot(0, [body] {
        auto *p = qobject_cast<Prompt *>(QApplication::activeModalWidget());
        if (!p) {
            ADD_FAILURE() << "no prompt";
            return;
        }
        body(p);
        // A prompt still open after the body would leave exec() blocking, so it is reported and
        // rejected to let the test continue.
        if (p->isVisible()) {
            ADD_FAILURE() << "the prompt stayed open";
            p->reject();
        }
    });
}

class Prompts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scope is held in an optional so its lifetime runs exactly from SetUp to TearDown.
        m_settings.emplace();
        Beall().formatdb = QStringLiteral("### ### ##0.###");
        Beall().formatft = QStringLiteral("### ### ##0.##");
        // With negative stock disallowed, the quantity limit is the free stock passed in. The
        // first test turns it on to reach the 999999 limit.
        Beall().lehetnegativ = false;
        programIni() = IniFile();
        // The program ini is loaded from a path in a fresh temporary directory and is reset in
        // TearDown.
        programIni().load(m_ini.filePath(QStringLiteral("QTX_Mirabox.ini")));
    }
    void TearDown() override
    {
        m_settings.reset();
        programIni() = IniFile();
    }
    std::optional<testsupport::SettingsScope> m_settings;
    QTemporaryDir m_ini;
    ScriptedInteraction user;
};

} // namespace

TEST_F(Prompts, QuantityPromptShowsTheFreeStockAndRefusesMore)
{
    double qty = 1;
    whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Mennyiség"));
        EXPECT_EQ(testsupport::child<QLabel>(*p, "lblSzabad")->text(), QStringLiteral("Szabad: 3"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzam")->text(), QStringLiteral("1"));
        // The start value is selected, so the first typed digit replaces it: typing 4 gives 4, not
        // 14.
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzam")->selectedText(), QStringLiteral("1"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzam")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        typeText(testsupport::child<QLineEdit>(*p, "edSzam"), QStringLiteral("4"));
        enter(testsupport::child<QLineEdit>(*p, "edSzam"));
        EXPECT_TRUE(p->isVisible());
        // 4 exceeds the free stock of 3, so OK is refused with the limit in the message and the
        // prompt stays open.
        EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Túl nagy szám, legfeljebb 3,0 lehet.")});
        testsupport::child<QLineEdit>(*p, "edSzam")->clear();
        typeText(testsupport::child<QLineEdit>(*p, "edSzam"), QStringLiteral("2a.x,5 "));   // only digits, comma and minus get in
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzam")->text(), QStringLiteral("2,5"));
        enter(testsupport::child<QLineEdit>(*p, "edSzam"));
    });
    EXPECT_TRUE(AskQuantity(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), qty, 3));
    EXPECT_DOUBLE_EQ(qty, 2.5);

    // with negative stock allowed the limit is 999999
    Beall().lehetnegativ = true;
    // Clearing the recorded messages makes texts() hold only this run's error.
    user.shown.clear();
    whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
        testsupport::child<QLineEdit>(*p, "edSzam")->setText(QStringLiteral("1000000"));
        testsupport::child<QPushButton>(*p, "btnOk")->click();
        EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Túl nagy szám, legfeljebb 999 999,0 lehet.")});
        testsupport::child<QLineEdit>(*p, "edSzam")->setText(QStringLiteral("999999"));
        testsupport::child<QPushButton>(*p, "btnOk")->click();
    });
    EXPECT_TRUE(AskQuantity(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), qty, 3));
    EXPECT_DOUBLE_EQ(qty, 999999);
}

TEST_F(Prompts, NumberPromptReadsGroupedAndDottedNumbersAndCancels)
{
    struct Case { const char *typed; double value; };
    for (const Case &c : {Case{"", 0}, Case{"1 234,5", 1234.5}, Case{"1234.5", 1234.5}, Case{"-7", -7}}) {
        SCOPED_TRACE(c.typed);
        double v = 1234.5;
        whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
            // Without a stock argument, no free-stock label is created.
            EXPECT_EQ(p->findChild<QLabel *>("lblSzabad"), nullptr);
            EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzam")->text(), QStringLiteral("1 234,5"));   // the in-value in formatft
            // Text set directly may hold a dot or spaces, which typing would drop. On OK, "1
            // 234,5" and "1234.5" both read as 1234.5, and an empty box reads as 0.
            testsupport::child<QLineEdit>(*p, "edSzam")->setText(QString::fromUtf8(c.typed));
            enter(testsupport::child<QLineEdit>(*p, "edSzam"));
        });
        EXPECT_TRUE(AskNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), v));
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    double v = 5;
    whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
        testsupport::child<QLineEdit>(*p, "edSzam")->setText(QStringLiteral("9"));
        testsupport::child<QPushButton>(*p, "btnMegsem")->click();
    });
    // Cancelling returns false, leaves the value at 5 and shows no message.
    EXPECT_FALSE(AskNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), v));
    EXPECT_DOUBLE_EQ(v, 5);
    EXPECT_TRUE(user.shown.isEmpty());
}

TEST_F(Prompts, TextPromptFoldsUnlessTheCaseIsKept)
{
    QString text = QStringLiteral("ab");
    whenPrompt<TextPrompt>([&](TextPrompt *p) {
        // The start text is shown folded to upper case, so "ab" appears as "AB".
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzoveg")->text(), QStringLiteral("AB"));
        testsupport::child<QLineEdit>(*p, "edSzoveg")->end(false);
        typeText(testsupport::child<QLineEdit>(*p, "edSzoveg"), QStringLiteral("ő-é"));
        // Typed letters are folded too and lose their accents: "ő-é" becomes "O-E", and the cursor
        // ends after all 5 characters.
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzoveg")->text(), QStringLiteral("ABO-E"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzoveg")->cursorPosition(), 5);
        enter(testsupport::child<QLineEdit>(*p, "edSzoveg"));
    });
    EXPECT_TRUE(AskText(QStringLiteral("Keresés"), QStringLiteral("Add meg a bizonylatszámot!"), text));
    EXPECT_EQ(text, QStringLiteral("ABO-E"));

    text.clear();
    whenPrompt<TextPrompt>([&](TextPrompt *p) {
        // With the extra arguments the box echoes as a password, and the mixed-case "Titok" comes
        // back unchanged.
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSzoveg")->echoMode(), QLineEdit::Password);
        typeText(testsupport::child<QLineEdit>(*p, "edSzoveg"), QStringLiteral("Titok"));
        testsupport::child<QPushButton>(*p, "btnOk")->click();
    });
    EXPECT_TRUE(AskText(QStringLiteral("Jelszó"), QStringLiteral("Jelszó"), text, u'*', true));
    EXPECT_EQ(text, QStringLiteral("Titok"));
}

TEST_F(Prompts, LinePromptTakesAMaskAndKeepsTheTextOnCancel)
{
    QString text = QStringLiteral("régi megjegyzés");
    whenPrompt<LinePrompt>([&](LinePrompt *p) {
        // The old text starts selected in a box limited to 255 characters, and cancelling hands it
        // back untouched.
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSor")->selectedText(), QStringLiteral("régi megjegyzés"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSor")->maxLength(), 255);
        testsupport::child<QLineEdit>(*p, "edSor")->setText(QStringLiteral("új"));
        testsupport::child<QPushButton>(*p, "btnMegsem")->click();
    });
    EXPECT_FALSE(AskLine(QStringLiteral("Megjegyzés"), QStringLiteral("Add meg a megjegyzést"), QString(), text));
    EXPECT_EQ(text, QStringLiteral("régi megjegyzés"));

    text = QStringLiteral("2024");
    whenPrompt<LinePrompt>([&](LinePrompt *p) {
        // Under the mask "0000/00/00", the stored "2024" fills the first four places, so position
        // 5 is after the slash. The x is refused, the digits fill the month and day, and the
        // returned text keeps the slashes.
        testsupport::child<QLineEdit>(*p, "edSor")->setCursorPosition(5);
        typeText(testsupport::child<QLineEdit>(*p, "edSor"), QStringLiteral("x0315"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*p, "edSor")->text(), QStringLiteral("2024/03/15"));
        testsupport::child<QPushButton>(*p, "btnOk")->click();
    });
    EXPECT_TRUE(AskLine(QStringLiteral("Dátum"), QStringLiteral("Add meg a napot"), QStringLiteral("0000/00/00"), text));
    EXPECT_EQ(text, QStringLiteral("2024/03/15"));
}

// The four prompts as the user meets them: what they show, what can be typed, what OK refuses.
#include "ScriptedInteraction.h"
#include "TestSupport.h"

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

void key(QWidget *w, int k, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
}

void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) key(w, c.toUpper().unicode(), QString(c));
}

void enter(QWidget *w) { key(w, Qt::Key_Return, QStringLiteral("\r")); }

// Runs body on the prompt the next exec() opens.
template <class Prompt>
void whenPrompt(const std::function<void(Prompt *)> &body)
{
    QTimer::singleShot(0, [body] {
        auto *p = qobject_cast<Prompt *>(QApplication::activeModalWidget());
        if (!p) {
            ADD_FAILURE() << "no prompt";
            return;
        }
        body(p);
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
        m_settings.emplace();
        Beall().formatdb = QStringLiteral("### ### ##0.###");
        Beall().formatft = QStringLiteral("### ### ##0.##");
        Beall().lehetnegativ = false;
        programIni() = IniFile();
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
        EXPECT_EQ(p->freeLabel->text(), QStringLiteral("Szabad: 3"));
        EXPECT_EQ(p->edit->text(), QStringLiteral("1"));
        EXPECT_EQ(p->edit->selectedText(), QStringLiteral("1"));
        EXPECT_EQ(p->edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        typeText(p->edit, QStringLiteral("4"));
        enter(p->edit);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Túl nagy szám, legfeljebb 3,0 lehet.")});
        p->edit->clear();
        typeText(p->edit, QStringLiteral("2a.x,5 "));   // only digits, comma and minus get in
        EXPECT_EQ(p->edit->text(), QStringLiteral("2,5"));
        enter(p->edit);
    });
    EXPECT_TRUE(AskQuantity(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), qty, 3));
    EXPECT_DOUBLE_EQ(qty, 2.5);

    // with negative stock allowed the limit is 999999
    Beall().lehetnegativ = true;
    user.shown.clear();
    whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
        p->edit->setText(QStringLiteral("1000000"));
        p->okButton->click();
        EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Túl nagy szám, legfeljebb 999 999,0 lehet.")});
        p->edit->setText(QStringLiteral("999999"));
        p->okButton->click();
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
            EXPECT_EQ(p->freeLabel, nullptr);
            EXPECT_EQ(p->edit->text(), QStringLiteral("1 234,5"));   // the in-value in formatft
            p->edit->setText(QString::fromUtf8(c.typed));
            enter(p->edit);
        });
        EXPECT_TRUE(AskNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), v));
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    double v = 5;
    whenPrompt<NumberPrompt>([&](NumberPrompt *p) {
        p->edit->setText(QStringLiteral("9"));
        p->cancelButton->click();
    });
    EXPECT_FALSE(AskNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), v));
    EXPECT_DOUBLE_EQ(v, 5);
    EXPECT_TRUE(user.shown.isEmpty());
}

TEST_F(Prompts, TextPromptFoldsUnlessTheCaseIsKept)
{
    QString text = QStringLiteral("ab");
    whenPrompt<TextPrompt>([&](TextPrompt *p) {
        EXPECT_EQ(p->edit->text(), QStringLiteral("AB"));
        p->edit->end(false);
        typeText(p->edit, QStringLiteral("ő-é"));
        EXPECT_EQ(p->edit->text(), QStringLiteral("ABO-E"));
        EXPECT_EQ(p->edit->cursorPosition(), 5);
        enter(p->edit);
    });
    EXPECT_TRUE(AskText(QStringLiteral("Keresés"), QStringLiteral("Add meg a bizonylatszámot!"), text));
    EXPECT_EQ(text, QStringLiteral("ABO-E"));

    text.clear();
    whenPrompt<TextPrompt>([&](TextPrompt *p) {
        EXPECT_EQ(p->edit->echoMode(), QLineEdit::Password);
        typeText(p->edit, QStringLiteral("Titok"));
        p->okButton->click();
    });
    EXPECT_TRUE(AskText(QStringLiteral("Jelszó"), QStringLiteral("Jelszó"), text, u'*', true));
    EXPECT_EQ(text, QStringLiteral("Titok"));
}

TEST_F(Prompts, LinePromptTakesAMaskAndKeepsTheTextOnCancel)
{
    QString text = QStringLiteral("régi megjegyzés");
    whenPrompt<LinePrompt>([&](LinePrompt *p) {
        EXPECT_EQ(p->edit->selectedText(), QStringLiteral("régi megjegyzés"));
        EXPECT_EQ(p->edit->maxLength(), 255);
        p->edit->setText(QStringLiteral("új"));
        p->cancelButton->click();
    });
    EXPECT_FALSE(AskLine(QStringLiteral("Megjegyzés"), QStringLiteral("Add meg a megjegyzést"), QString(), text));
    EXPECT_EQ(text, QStringLiteral("régi megjegyzés"));

    text = QStringLiteral("2024");
    whenPrompt<LinePrompt>([&](LinePrompt *p) {
        p->edit->setCursorPosition(5);
        typeText(p->edit, QStringLiteral("x0315"));
        EXPECT_EQ(p->edit->text(), QStringLiteral("2024/03/15"));
        p->okButton->click();
    });
    EXPECT_TRUE(AskLine(QStringLiteral("Dátum"), QStringLiteral("Add meg a napot"), QStringLiteral("0000/00/00"), text));
    EXPECT_EQ(text, QStringLiteral("2024/03/15"));
}

// The help menu's windows: the information text, the about box and the splash fade driven step by
// step rather than by the clock.
#include "UiTestSupport.h"
#include "comm/ui/HelpWindows.h"
#include "store/Database.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

TEST(HelpWindows, ReadmeAndAboutShowTheirTexts)
{
    ReadmeWindow r;
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Fontos információk"));
    EXPECT_TRUE(testsupport::child<QPlainTextEdit>(r, "Memo1")->isReadOnly());
    // The readme must quote, in double quotes, the value seedDefault returns for these arguments.
    // The text follows that value rather than a fixed string.
    const QString password = store::seedDefault(QStringLiteral("Rendszergazda"), QStringLiteral("KezdoJelszo"));
    EXPECT_TRUE(testsupport::child<QPlainTextEdit>(r, "Memo1")->toPlainText().contains(QStringLiteral("\"%1\"").arg(password)));

    AboutBox a;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Névjegy"));
    EXPECT_EQ(testsupport::child<QLabel>(a, "ProductName")->text(), QStringLiteral("QTX Mirabox\nV14.2.0.333"));
    EXPECT_TRUE(testsupport::child<QPushButton>(a, "OKButton")->isDefault());
    EXPECT_TRUE(testsupport::child<QLabel>(a, "lbKapcsolat")->text().contains(QString::fromLatin1(comm::kSupportMail)));
}

TEST(HelpWindows, SplashWaitsASecondThenFadesInTwentyThreeSteps)
{
    QTemporaryDir dir;
    // A QPointer, because the splash frees itself when closed. The loop below checks it before
    // every tick.
    QPointer<SplashWindow> s = new SplashWindow(dir.path());
    // The empty temporary folder has no Logo.jpg, so the window keeps its fixed 400x260 size.
    EXPECT_FALSE(s->hasPicture());
    EXPECT_EQ(s->size(), QSize(400, 260));
    s->show();
    EXPECT_TRUE(s->delayTimer()->isActive());
    EXPECT_TRUE(s->delayTimer()->isSingleShot());
    EXPECT_EQ(s->delayTimer()->interval(), 1000);
    EXPECT_FALSE(s->fadeTimer()->isActive());

    // Called directly instead of waiting the 1000 ms. It stops the delay timer and starts the 21
    // ms fade timer.
    s->delayElapsed();
    EXPECT_FALSE(s->delayTimer()->isActive());
    EXPECT_TRUE(s->fadeTimer()->isActive());
    EXPECT_EQ(s->fadeTimer()->interval(), 21);
    int ticks = 0;
    // The cap of 100 ends the loop if the splash never hides. The expected 23 ticks at 21 ms come
    // to about 483 ms of fading.
    while (s && s->isVisible() && ticks < 100) {
        s->fadeTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 23);
    // Without an event loop, deleteLater takes effect only when the DeferredDelete events are
    // delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull()); // freed when closed

    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QDir(dir.path()).filePath(QStringLiteral("Logo.jpg"))));
    // With Logo.jpg present, the window takes the picture's 120x80 size.
    SplashWindow withLogo(dir.path());
    EXPECT_TRUE(withLogo.hasPicture());
    EXPECT_EQ(withLogo.size(), QSize(120, 80));
}

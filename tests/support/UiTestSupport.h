#pragma once
// Helpers of the window tests: answering the next modal dialog, sending a key, and a fixture that
// gives each test a clean session record and program INI file.
#include "TestSupport.h"
#include "base/IniFile.h"
#include "base/Session.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs f on the modal dialog that the next exec() shows.
inline void onModal(std::function<void(QDialog *)> f, int tries = 200)
{
    QTimer::singleShot(10, [f, tries] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (d) f(d);
        else if (tries > 0) onModal(f, tries - 1);
        else ADD_FAILURE() << "no modal dialog";
    });
}

inline void press(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
}

// Windows read and write the global session record and program INI file.
class WindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_saved = Beall();
        programIni() = IniFile();
        programIni().load(m_ini.filePath(QStringLiteral("QTX_Mirabox.ini")));
    }
    void TearDown() override
    {
        Beall() = m_saved;
        programIni() = IniFile();
        DbTest::TearDown();
    }
    TBeall m_saved;
    QTemporaryDir m_ini;
};

} // namespace testsupport

#pragma once
// Helpers of the window tests: answering the next modal dialog, sending a key, and a fixture that
// gives each test a clean session record and program INI file.
#include "TestSupport.h"
#include "app/ProgramSettings.h"
#include "base/IniFile.h"
#include "base/Session.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// The shortcut step of a real key press (exported by QtGui for test drivers).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace testsupport {

// The window's shortcuts take the key first, as they do for a real key press: true when one did.
inline bool sendShortcut(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    return qt_sendShortcutOverrideEvent(target, 0, key, mods, text);
}

// A key press as the user makes it: the shortcuts first, then press and release on the target.
inline void userKey(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    if (sendShortcut(target, key, mods, text)) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Makes the window the active one (offscreen windows do not become active on their own).
inline void activate(QWidget *window)
{
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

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

// A window's control by its object name; a test fails at once when the window has none of that
// name and type.
template <typename T>
T *child(const QObject &window, const char *name)
{
    T *c = window.findChild<T *>(QLatin1String(name));
    if (!c) throw std::runtime_error(std::string("no control named ") + name);
    return c;
}

// Windows read and write the global session record and program INI file: each test starts on a
// program INI file of its own, which session values reach as in the program, and leaves the
// record as it found it.
class WindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_settings.emplace();
        programIni() = IniFile();
        programIni().load(m_ini.filePath(QStringLiteral("QTX_Mirabox.ini")));
        InstallSessionSaver(programIni(), {});
    }
    void TearDown() override
    {
        store::setSessionSaver({});
        m_settings.reset();
        programIni() = IniFile();
        DbTest::TearDown();
    }
    // The record as a fresh session on the test database has it, with the test folder as work folder.
    void loadSessionSettings()
    {
        Beall() = TBeall();
        LoadSettings(db(), Beall());
        Beall().workFolder = folder();
    }

    QTemporaryDir m_ini;    // the program INI file's folder

private:
    std::optional<SettingsScope> m_settings;
};

} // namespace testsupport

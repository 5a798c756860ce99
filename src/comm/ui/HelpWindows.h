#pragma once
// The help menu's windows: the guide opened at a window's section, "Fontos információk", the
// about box "Névjegy" and the splash that fades out over the main window at start.
#include "comm/Help.h"
#include "widgets/Dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTimer;

// The topic of the guide for a window: its own object name when the guide knows it, else that of
// the window it was opened from, up to the main window.
QString HelpTopicOf(const QWidget *window);
// Opens the guide (Help/index.htm of the program folder) at the section of the topic, beside the
// window it was asked from; a topic the guide does not know opens it at its beginning.
void ShowHelp(QWidget *from, const QString &topic);
// F1 in every window opens the guide at that window's section.
void InstallContextHelp();

// The guide in a window of its own: offline, with its pictures, links between its sections.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString &page, QWidget *parent = nullptr);
    void showAnchor(const QString &anchor);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

// The main window's actions aFontos and aNevjegy: the window, modally.
void ShowReadme(QWidget *parent);
void ShowAbout(QWidget *parent);
// The splash over the main window (not modal; it frees itself when the fade ends).
void ShowSplash(QWidget *over);

class ReadmeWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit ReadmeWindow(QWidget *parent = nullptr);

private:
    QPlainTextEdit *Memo;
};

class AboutBox : public MiraDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

private:
    QLabel *ProductName, *lbCim, *lbElerhetoseg, *lbKapcsolat, *ProgramIcon;
    QPushButton *OKButton;
};

// Borderless, on top, grey; shows Logo.jpg of the given folder when there is one. After one
// second the opacity falls in steps of 10 every 21 ms; at 33 or less the window closes.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString &logoFolder, QWidget *parent = nullptr);

    const comm::SplashFade &fade() const { return m_fade; }
    QTimer *delayTimer() const { return m_delay; }
    QTimer *fadeTimer() const { return m_tick; }
    bool hasPicture() const { return m_hasPicture; }

    // The timers' slots, public so the steps can be driven without waiting.
    void delayElapsed();
    void fadeTick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    comm::SplashFade m_fade;
    QTimer *m_delay;
    QTimer *m_tick;
    bool m_hasPicture = false;
};

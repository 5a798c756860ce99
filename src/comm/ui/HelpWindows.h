#pragma once
// The help menu's windows: "Fontos információk", the about box "Névjegy" and the splash that
// fades out over the main window at start.
#include "comm/Help.h"
#include "widgets/Dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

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

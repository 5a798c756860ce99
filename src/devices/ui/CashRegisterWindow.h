#pragma once
// The cash register link: PLU upload, the single sales download and the link window that
// downloads every five minutes while it is open.
#include "widgets/Dialog.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace devices { class RegisterLibrary; }

// The library named by [Penztargep] Konyvtar in the INI file, or libWinIP.so beside the program.
// When it cannot be loaded the error box says why and the result is empty.
std::unique_ptr<devices::RegisterLibrary> OpenRegisterLibrary();

// The Micra folder under the program folder (created when missing).
QString RegisterMicraFolder();

// "Cikktörzs adatok (PLU) feltöltése": asks, books the sales waiting in the register, numbers the
// price-list items, uploads them and says how it went. itemsNumbered runs after the numbering (the
// item list shows the new numbers and stocks).
bool UploadPlu(QWidget *parent, devices::RegisterLibrary &lib, const std::function<void()> &itemsNumbered = {});

// The link window "Micra Eco pénztárgép kapcsolat" (frm_MicraEco).
class CashRegisterWindow : public MiraDialog {
    Q_OBJECT
public:
    CashRegisterWindow(devices::RegisterLibrary &lib, QWidget *parent = nullptr);

    // The main window's part: show its document page before a download, re-read it after.
    std::function<void()> showDocuments, documentsChanged;

    // The download step: the register's sales become posted delivery notes. A failed status
    // leaves the timer off; otherwise it is as before. True when the register answered 0 and
    // everything it handed over is booked.
    bool download();
    // The automatic mode: a download every few minutes while the window is open.
    void startTimedDownload();

protected:
    void done(int r) override;

private:
    QTimer *timer;
    QPushButton *btnMost, *btnBezar;
    devices::RegisterLibrary &m_lib;
};

// The three actions, each checking the library first.
void RegisterUploadAction(QWidget *parent, const std::function<void()> &itemsNumbered);
void RegisterDownloadAction(QWidget *parent, const std::function<void()> &showDocuments,
                            const std::function<void()> &documentsChanged);
void RegisterAutomaticAction(QWidget *parent, const std::function<void()> &showDocuments,
                             const std::function<void()> &documentsChanged);

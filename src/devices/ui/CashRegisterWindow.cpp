/*
 * Connects the program to the cash register through a loaded register library: it uploads the item
 * master and downloads sales, on demand or every five minutes. OpenRegisterLibrary loads the
 * library from the configured path or the default one. The upload and download actions each open
 * it and run the devices layer on store::db() and the register folder. CashRegisterWindow borrows
 * the library and owns a timer. Its download stops the timer, books the sales behind a progress
 * dialog, reports the outcome and restarts the timer only when it had been running and the run
 * succeeded.
 */
#include "devices/ui/CashRegisterWindow.h"

#include "base/Interaction.h"
#include "base/Session.h"
#include "widgets/LanguageHook.h"
#include "devices/CashRegister.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The interval is 300000 ms, that is five minutes, matching the window's text to the user.
constexpr int kDownloadInterval = 300000;

} // namespace

std::unique_ptr<devices::RegisterLibrary> OpenRegisterLibrary()
{
    // When the registerLibrary setting is empty, the default library path under the libraries
    // folder is used instead.
    const QString path = Beall().registerLibrary.isEmpty() ? devices::DefaultRegisterLibraryPath(folderOrExecutables(Beall().libraries()))
                                                           : Beall().registerLibrary;
    auto lib = std::make_unique<devices::LoadedRegisterLibrary>();
    QString why;
    // On a failed load the reason is shown here and null is returned, so callers only need to test
    // for null.
    if (!lib->load(path, &why)) {
        ui().error(why);
        return nullptr;
    }
    return lib;
}

QString RegisterMicraFolder() { return devices::EnsureMicraFolder(folderOrExecutables(Beall().programFiles())); }

namespace {

// What a download with status 0 has to tell: receipts skipped, sales set aside.
void showBookingMessages(const devices::DownloadResult &r)
{
    if (const QString m = devices::SkippedMessage(r.booking); !m.isEmpty()) ui().info(m);
    if (const QString m = devices::SetAsideMessage(r); !m.isEmpty()) ui().warning(m);
}

} // namespace

bool UploadPlu(QWidget *parent, devices::RegisterLibrary &lib, const std::function<void()> &itemsNumbered)
{
    Q_UNUSED(parent);
    if (!ui().question(QStringLiteral("A folyamat hosszabb időt is igénybe vehet. Folytassam?"), QStringLiteral("Megerősítés")))
        return false;
    devices::PluUploadResult r;
    try {
        // The wait cursor is restored on the normal path and in the catch, before any message box
        // appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r = devices::UploadPlu(store::db(), Beall(), lib, RegisterMicraFolder(), itemsNumbered);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        ui().error(e.message());
        return false;
    }
    // uploaded is false when the pending sales could not be downloaded first. In that case the
    // item master was not sent, and the download status is reported.
    if (!r.uploaded) {
        ui().error(QStringLiteral("Hiba a betöltéskor: %1\nA pénztárgépben várakozó eladások nem tölthetők le, ezért a "
                                  "cikktörzs feltöltése elmaradt.").arg(r.download.status));
        return false;
    }
    // The messages of that preceding download are shown before the upload's own status is checked.
    showBookingMessages(r.download);
    if (r.upload.status != 0) {
        ui().error(QStringLiteral("Hiba a feltöltés közben: %1").arg(r.upload.status));
        return false;
    }
    ui().info(QStringLiteral("Cikktörzs feltöltés kész."));
    return true;
}

CashRegisterWindow::CashRegisterWindow(devices::RegisterLibrary &lib, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_MicraEco"), parent, PlacementMode::Position), m_lib(lib)
{
    setWindowTitle(QStringLiteral("Micra Eco pénztárgép kapcsolat"));
    auto *heading = new QLabel(QStringLiteral("<b>Micra Eco pénztárgép kapcsolat</b><br>QTX Mirabox"), this);
    heading->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("A program 5 percenként automatikusan\n"
                                           "letölti a pénztárgépből az értékesítéseket."), this);
    text->setAlignment(Qt::AlignCenter);
    btnMost = new QPushButton(QStringLiteral("Forgalmi adatok letöltése most"), this);
    btnMost->setObjectName(QStringLiteral("btnMost"));
    btnBezar = new QPushButton(QStringLiteral("Bezár"), this);
    btnBezar->setObjectName(QStringLiteral("btnBezar"));
    // With autoDefault off, focusing a button does not make it the default, so Enter does not
    // press either one.
    for (QPushButton *b : {btnMost, btnBezar}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnMost);
    buttons->addStretch(1);
    buttons->addWidget(btnBezar);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addSpacing(8);
    lay->addWidget(text);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("downloadTimer"));
    timer->setInterval(kDownloadInterval);
    connect(timer, &QTimer::timeout, this, [this] { download(); });
    connect(btnMost, &QPushButton::clicked, this, [this] { download(); });
    connect(btnBezar, &QPushButton::clicked, this, &QDialog::reject);
    LanguageHook(this);
}

void CashRegisterWindow::done(int r)
{
    // The timer is stopped before the dialog finishes, so no timed download starts once the window
    // is done.
    timer->stop();
    MiraDialog::done(r);
}

bool CashRegisterWindow::download()
{
    // The timer is remembered and stopped so a slow run cannot overlap the next timeout. Only a
    // run that began in timed mode turns it back on.
    const bool timerWasOn = timer->isActive();
    timer->stop();
    if (showDocuments) showDocuments();

    devices::DownloadResult r;
    bool failed = false;
    {
        // An empty cancel text gives a dialog with no cancel button. The range 0..1 holds until
        // the callback sets the real total, and runs shorter than 500 ms show no dialog.
        QProgressDialog progress(QStringLiteral("Pénztárgép eladások könyvelése…"), QString(), 0, 1, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        try {
            r = devices::DownloadSales(store::db(), Beall(), m_lib, RegisterMicraFolder(), QDate::currentDate(),
                                       [&progress](int done, int total) {
                                           progress.setMaximum(total);
                                           progress.setValue(done);   // also lets the windows repaint
                                       });
        } catch (const DbError &e) {
            failed = true;
            // The document page is told about the change before the error message appears.
            if (documentsChanged) documentsChanged();
            ui().error(e.message());
        }
    }
    // A failure leaves the timer off until the window is opened again.
    if (failed) return false;
    // A leftover of a cut-off run may have been booked even when the register fails now.
    if (documentsChanged && !r.booking.documents.isEmpty()) documentsChanged();
    // A non-zero register status is reported as an error, and the timer stays off.
    if (r.status != 0) {
        ui().error(QStringLiteral("Hiba a betöltéskor: %1").arg(r.status));
        return false;
    }
    showBookingMessages(r);
    // The timer is restarted only here; every failure returns above with the timer still stopped.
    if (timerWasOn) timer->start();
    return true;
}

void RegisterUploadAction(QWidget *parent, const std::function<void()> &itemsNumbered)
{
    // The library lives only for this upload; a load failure has already been reported by
    // OpenRegisterLibrary.
    if (auto lib = OpenRegisterLibrary()) UploadPlu(parent, *lib, itemsNumbered);
}

// QTimer::start does not fire at once, so the first timed download comes one interval later.
void CashRegisterWindow::startTimedDownload() { timer->start(); }

// Opens the register library and runs f on a link window wired to the main window's document page.
static void withLinkWindow(QWidget *parent, const std::function<void()> &showDocuments,
                           const std::function<void()> &documentsChanged, const std::function<void(CashRegisterWindow &)> &f)
{
    auto lib = OpenRegisterLibrary();
    if (!lib) return;
    // w borrows *lib; because w is declared after lib, w is destroyed first and never outlives the
    // library.
    CashRegisterWindow w(*lib, parent);
    w.showDocuments = showDocuments;
    w.documentsChanged = documentsChanged;
    f(w);
}

void RegisterDownloadAction(QWidget *parent, const std::function<void()> &showDocuments,
                            const std::function<void()> &documentsChanged)
{
    // This is a one-off download without showing the window, which is destroyed on return.
    withLinkWindow(parent, showDocuments, documentsChanged, [](CashRegisterWindow &w) { w.download(); });
}

void RegisterAutomaticAction(QWidget *parent, const std::function<void()> &showDocuments,
                             const std::function<void()> &documentsChanged)
{
    withLinkWindow(parent, showDocuments, documentsChanged, [](CashRegisterWindow &w) {
        // The timer is started before exec, so timed downloads run only while the modal window
        // stays open.
        w.startTimedDownload();
        w.exec();
    });
}

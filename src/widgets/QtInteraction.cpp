/*
 * Implements the user-interaction interface on Qt widgets. Messages and yes/no questions are modal
 * boxes parented to the active window, the four prompts pass straight to the free Ask functions,
 * and file and folder choices use the standard file dialogs. Customer and item picking go through
 * two callbacks that the picker windows register; until one is set, the call returns -1 or an
 * empty string. Long work runs on a worker thread while the caller's thread runs a local event
 * loop that polls shared progress state every 100 ms and shows it in a progress dialog.
 */
#include "widgets/QtInteraction.h"

#include "widgets/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QMutex>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

// The active window is taken before the box opens and reactivated after it closes, so the window
// that raised the message gets focus back. With no active window, the box has no parent and
// nothing is reactivated.
static void box(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox m(icon, caption, text, QMessageBox::Ok, active);
    m.exec();
    if (active) active->activateWindow();
}

void QtInteraction::error(const QString &text) { box(QMessageBox::Critical, QStringLiteral("Hiba"), text); }
void QtInteraction::warning(const QString &text) { box(QMessageBox::Warning, QStringLiteral("Figyelmeztetés"), text); }
void QtInteraction::info(const QString &text) { box(QMessageBox::Information, QStringLiteral("Üzenet"), text); }

namespace {

// Works like box(), but with Yes and No buttons. Only an explicit Yes counts as true; closing the
// box with Esc or the title bar gives false.
bool ask(const QString &text, const QString &caption, QMessageBox::StandardButton defaultButton)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox m(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, active);
    m.setDefaultButton(defaultButton);
    const bool yes = m.exec() == QMessageBox::Yes;
    if (active) active->activateWindow();
    return yes;
}

} // namespace

// Enter presses the default button: Yes here, No in questionDefaultNo.
bool QtInteraction::question(const QString &text, const QString &caption) { return ask(text, caption, QMessageBox::Yes); }

bool QtInteraction::questionDefaultNo(const QString &text, const QString &caption)
{
    return ask(text, caption, QMessageBox::No);
}

bool QtInteraction::askNumber(const QString &caption, const QString &prompt, double &value, double limit, bool wholeOnly)
{
    return AskNumber(caption, prompt, value, limit, wholeOnly);
}

bool QtInteraction::askQuantity(const QString &caption, const QString &prompt, double &value, double freeStock, bool wholeOnly)
{
    return AskQuantity(caption, prompt, value, freeStock, wholeOnly);
}

bool QtInteraction::askText(const QString &caption, const QString &prompt, QString &text, QChar passwordChar, bool keepCase)
{
    return AskText(caption, prompt, text, passwordChar, keepCase);
}

bool QtInteraction::askLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text)
{
    return AskLine(caption, prompt, editMask, text);
}

// A function-local static holds the registration, so every caller shares one slot that exists from
// its first use. An empty function means no picker is registered.
std::function<int(bool)> &QtInteraction::customerPicker()
{
    static std::function<int(bool)> f;
    return f;
}

int QtInteraction::pickCustomer(bool customers)
{
    return customerPicker() ? customerPicker()(customers) : -1;
}

std::function<QString(ItemPickKind, const QString &)> &QtInteraction::itemPicker()
{
    static std::function<QString(ItemPickKind, const QString &)> f;
    return f;
}

QString QtInteraction::pickItem(ItemPickKind kind, const QString &startCode)
{
    return itemPicker() ? itemPicker()(kind, startCode) : QString();
}

// The interface passes the filter before the folder, while Qt's dialogs take the folder first, so
// the two are swapped here. On cancel the dialog returns an empty string.
QString QtInteraction::openFileName(const QString &title, const QString &filter, const QString &dir)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

QString QtInteraction::saveFileName(const QString &title, const QString &filter, const QString &dir)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter);
}

QString QtInteraction::folderName(const QString &title, const QString &dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, dir);
}

bool QtInteraction::runLong(const QString &title, const std::function<bool(const Progress &)> &work)
{
    // The worker writes, the dialog's timer reads: what it does now, how far, and the cancel flag.
    struct Shared {
        // Held by shared_ptr in both lambdas. The mutex guards label and percent, which change
        // together. The flags are atomics, because the timer reads them without the lock.
        QMutex mutex;
        QString label;
        int percent = -1;
        std::atomic<bool> cancelled{false}, done{false};
        bool result = false;
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    QProgressDialog dialog(title, QStringLiteral("Mégse"), 0, 100, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    // With auto reset and auto close on, the dialog would reset and hide itself when the value
    // reaches 100 while the worker may still be running. A minimum duration of 0 shows it at once.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(420);
    // Cancel only raises the flag; the worker sees it at its next report. The dialog is shown
    // again with a stopping label, and the poll stops overwriting that label from then on.
    QObject::connect(&dialog, &QProgressDialog::canceled, [shared, &dialog] {
        shared->cancelled = true;
        dialog.setLabelText(QStringLiteral("Megszakítás…"));
        dialog.show();
    });

    std::thread worker([shared, &work] {
        // Each report stores the latest label and percent under the mutex. It returns false once
        // cancelled, which is how the work learns to stop.
        const Progress report = [shared](const QString &label, int percent) {
            QMutexLocker lock(&shared->mutex);
            shared->label = label;
            shared->percent = percent;
            return !shared->cancelled.load();
        };
        try {
            shared->result = work(report);
        } catch (...) {
            shared->failure = std::current_exception(); // rethrown on the caller's thread
        }
        // done is set only after result or failure has been stored, and the poll quits the loop
        // only on done.
        shared->done = true;
    });

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (shared->done) {
            loop.quit();
            return;
        }
        if (shared->cancelled) return;
        QMutexLocker lock(&shared->mutex);
        // A negative percent gives a 0..0 range, which QProgressDialog shows as a busy indicator
        // with no value.
        if (shared->percent < 0) {
            dialog.setRange(0, 0);
        } else {
            dialog.setRange(0, 100);
            dialog.setValue(shared->percent);
        }
        dialog.setLabelText(shared->label);
    });
    poll.start();
    dialog.show();
    loop.exec();
    // The join must come before result and failure are read. Until then the worker may still be
    // writing them, and work, captured by reference, must outlive the thread.
    worker.join();
    if (shared->failure) std::rethrow_exception(shared->failure);
    return shared->result;
}

/*
 * Downloads a URL into a QSaveFile through curl's easy interface. A Transfer record is shared by
 * pointer with the write and progress callbacks, which count the bytes written and flag a local
 * write failure or a cancel. After curl_easy_perform those flags and curl's result choose the
 * status. The file is committed only on success; every other path cancels the write. curl's global
 * setup runs once, through a function-local static.
 */
#include "masterdata/Download.h"

#include "store/OutputTarget.h"

#include <QFileInfo>
#include <QSaveFile>
#include <curl/curl.h>

namespace masterdata {

namespace {

struct Transfer {
    QSaveFile *file = nullptr;
    // Points at the caller's function object, which lives through the whole DownloadFile call.
    const std::function<bool(qint64, qint64)> *progress = nullptr;
    qint64 written = 0;
    bool writeFailed = false;
    bool cancelled = false;
};

// Returning fewer bytes than size*count makes curl abort the transfer; written counts only the
// bytes that were fully stored.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qint64 n = qint64(size * count);
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;   // curl stops with a write error
    }
    t->written += n;
    return size_t(n);
}

int onProgress(void *user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // Both the pointer and the function it holds may be empty. A non-zero return makes curl abort,
    // and cancelled later tells this apart from a network failure.
    if (t->progress && *t->progress && !(*t->progress)(qint64(received), qint64(expected))) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

DownloadOutcome DownloadFile(const QString &url, const QString &target, const std::function<bool(qint64, qint64)> &progress)
{
    // Initialised on the first download and cleaned up at program exit.
    static CurlGlobal global;
    DownloadOutcome out;

    if (const QString refused = store::refusedTarget(target); !refused.isEmpty()) {
        out.status = DownloadStatus::CreateFailed;
        out.message = refused;
        return out;
    }
    // QSaveFile writes beside the target and renames into place on commit only.
    QSaveFile file(target);
    if (target.isEmpty() || QFileInfo(target).isDir() || !file.open(QIODevice::WriteOnly)) {
        out.status = DownloadStatus::CreateFailed;
        out.message = target.isEmpty() ? QStringLiteral("nincs megadva a file neve") : file.errorString();
        return out;
    }

    CURL *curl = curl_easy_init();
    // The status keeps its default, Failed.
    if (!curl) {
        file.cancelWriting();
        out.message = QStringLiteral("a HTTP kliens nem indult el");
        return out;
    }
    Transfer t;
    t.file = &file;
    t.progress = &progress;
    // Zeroed, so the errorBuffer[0] test below falls back to curl_easy_strerror when curl wrote no
    // message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray link = url.trimmed().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, link.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // A link typed by the user may name only a web address: no file://, no other protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);    // a 404 page is not the file
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending for a minute is given up, as a cut line would be.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "QTX_Mirabox");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // The XFERINFO callback is called only when progress reporting is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    // rc keeps the result after the handle is freed; t still holds the callbacks' flags.
    curl_easy_cleanup(curl);

    if (rc == CURLE_OK) {
        // Commit renames the temporary file onto the target and can still fail, for example when
        // the rename is refused.
        if (file.commit()) {
            out.status = DownloadStatus::Ok;
            out.bytes = t.written;
        } else {
            out.status = DownloadStatus::CreateFailed;
            out.message = file.errorString();
        }
        return out;
    }
    file.cancelWriting();
    // Checked first, because a cancel also ends with a non-OK code and has no message to report.
    if (t.cancelled) {
        out.status = DownloadStatus::Cancelled;
        return out;
    }
    out.status = t.writeFailed ? DownloadStatus::CreateFailed : DownloadStatus::Failed;
    out.message = t.writeFailed ? file.errorString()
                  : errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                   : QString::fromUtf8(curl_easy_strerror(rc));
    return out;
}

} // namespace masterdata

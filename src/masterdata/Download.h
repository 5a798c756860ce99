#pragma once
// One HTTP(S) GET of a file to a local path, through libcurl. The body is written beside the
// target and renamed into place only when the whole response arrived, so a failed, refused
// (HTTP 4xx/5xx), cancelled or cut download leaves no half file under the real name. Certificates
// and host names are verified.
#include <QString>
#include <functional>

namespace masterdata {

enum class DownloadStatus {
    Ok,
    CreateFailed,   // the local file cannot be made (message: the system's reason)
    Failed,         // the transfer failed (message: curl's or the server's reason)
    Cancelled,
};

struct DownloadOutcome {
    DownloadStatus status = DownloadStatus::Failed;
    QString message;
    qint64 bytes = 0;
};

// progress(received, expected) is called while the transfer runs (expected 0 when unknown);
// returning false cancels it. It is the place to let the window repaint.
DownloadOutcome DownloadFile(const QString &url, const QString &target,
                             const std::function<bool(qint64 received, qint64 expected)> &progress = {});

} // namespace masterdata

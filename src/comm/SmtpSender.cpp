/*
 * Sends one prepared message over SMTP with libcurl's easy interface, choosing the protection from
 * the port, the login and the host. smtpSecurity picks SMTPS, required STARTTLS or optional
 * STARTTLS. sendSmtp turns that choice into the URL scheme and CURLOPT_USE_SSL, sets the login,
 * envelope and recipients, then streams the message through readBody. Meanwhile onProgress reports
 * the bytes handed over and may stop the transfer. Both callbacks share one Upload on sendSmtp's
 * stack, which outlives curl_easy_perform, and every failure comes back as a reason text in
 * SendResult.
 */
#include "comm/SmtpSender.h"

#include <QUrl>
#include <arpa/inet.h>
#include <curl/curl.h>
#include <cstring>
#include <mutex>

namespace comm {

namespace {

// The read position into the message, shared by the body and progress callbacks; data and progress
// point at sendSmtp's arguments, so an Upload must not outlive that call.
struct Upload {
    const QByteArray *data;
    qint64 pos = 0;
    const SendProgress *progress;
};

// Copies at most size*count bytes from the current position and advances it; a return of 0 once
// pos reaches the end tells libcurl the body is complete. Example: 10 000 bytes left and a 16
// 384-byte buffer give n = 10 000, and the next call returns 0.
size_t readBody(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const qint64 left = u->data->size() - u->pos;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    if (n > 0) {
        std::memcpy(buffer, u->data->constData() + u->pos, size_t(n));
        u->pos += n;
    }
    return size_t(n);
}

// Reports pos, the bytes already handed to libcurl, against the message size, not libcurl's own
// counters; a non-zero return aborts the transfer. An empty std::function is skipped, so without a
// progress callback the transfer is never stopped here.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *u = static_cast<Upload *>(user);
    if (*u->progress && !(*u->progress)(u->pos, u->data->size())) return 1;
    return 0;
}

// curl_global_init runs once per process, even when several threads send at once; std::call_once
// makes later callers wait until it has finished.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    // The host is normalized before any test: trimmed, lower case, one trailing dot dropped and
    // IPv6 brackets removed, so " LocalHost. " and "[::1]" both pass. No name is resolved.
    QString h = host.trimmed().toLower();
    if (h.endsWith(u'.')) h.chop(1);
    if (h == QLatin1String("localhost")) return true;
    if (h.startsWith(u'[') && h.endsWith(u']')) h = h.mid(1, h.size() - 2);
    const QByteArray a = h.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, a.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, a.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

SmtpSecurity smtpSecurity(const QString &host, int port, const QString &username)
{
    if (port == 465) return SmtpSecurity::Smtps;
    if (!username.isEmpty() && !isLoopbackHost(host)) return SmtpSecurity::StartTlsRequired;
    return SmtpSecurity::StartTlsIfOffered;
}

QString plainLoginRefusedText()
{
    return QStringLiteral("A kiszolgáló nem kínál titkosított kapcsolatot (STARTTLS), ezért a felhasználónév és a jelszó "
                          "nem küldhető el neki: titkosítás nélkül bárki elolvashatná. Használjon STARTTLS-t támogató "
                          "kiszolgálót vagy a 465-ös (SMTPS) portot.");
}

SendResult sendSmtp(const SmtpServer &server, const PreparedMail &mail, const SendProgress &progress)
{
    globalInit();
    SendResult result;
    // An empty host ends the send before libcurl is touched, with ok still false.
    if (server.host.trimmed().isEmpty()) {
        result.reason = QStringLiteral("nincs megadva a levelező kiszolgáló.");
        return result;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        result.reason = QStringLiteral("a levelező könyvtár nem indítható.");
        return result;
    }
    const SmtpSecurity security = smtpSecurity(server.host, server.port, server.username);
    const bool smtps = security == SmtpSecurity::Smtps;
    QUrl url;
    url.setScheme(smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server.host.trimmed());
    // A port of 0 or less falls back to 25.
    url.setPort(server.port > 0 ? server.port : 25);
    const QByteArray urlText = url.toEncoded();
    // These byte arrays live to the end of the function, so each buffer given to curl_easy_setopt
    // below stays valid through the transfer.
    const QByteArray user = server.username.toUtf8();
    const QByteArray pass = server.password.toUtf8();
    const QByteArray ca = server.caFile.toLocal8Bit();
    const QByteArray from = '<' + mail.from + '>';

    curl_slist *rcpt = nullptr;
    // Each recipient becomes one list node in angle brackets, like the sender; the list is freed
    // only after the transfer.
    for (const QByteArray &r : mail.recipients) rcpt = curl_slist_append(rcpt, ('<' + r + '>').constData());

    Upload upload{&mail.data, 0, &progress};
    // Zeroed so that a buffer libcurl never wrote reads as empty, which selects the generic error
    // text below.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    // A stalled server: less than 1 byte/s for a minute ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // USE_SSL is set only for plain smtp: CURLUSESSL_ALL fails the transfer when the server offers
    // no STARTTLS, CURLUSESSL_TRY carries on unencrypted.
    if (!smtps)
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         long(security == SmtpSecurity::StartTlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    // Without a user name no credentials are set, so a password alone is never sent.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.data.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &upload);
    // NOPROGRESS 0 switches the transfer-info callback on; without it onProgress would never run
    // and the transfer could not be stopped.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        result.ok = true;
    } else if (rc == CURLE_USE_SSL_FAILED && security == SmtpSecurity::StartTlsRequired) {
        result.reason = plainLoginRefusedText();
    } else {
        // The reason is libcurl's detailed buffer, else the generic text for the code; a server
        // reply of 400 or more is appended unless already present. Example: "Login denied" with
        // reply 535 becomes "Login denied (535)".
        QString reason = QString::fromUtf8(errorBuffer).trimmed();
        if (reason.isEmpty()) reason = QString::fromUtf8(curl_easy_strerror(rc));
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 400 && !reason.contains(QString::number(code))) reason += QStringLiteral(" (%1)").arg(code);
        result.reason = reason;
    }
    // Both are freed on every path that reached curl_easy_perform.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace comm

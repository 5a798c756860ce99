/*
 * Turns a draft from the sending window into an SMTP envelope and a complete MIME message.
 * parseAddressList splits and checks the recipient text and the sender, and prepareMail refuses
 * line breaks in headers and reads the attachment. It then writes headers whose non-ASCII text
 * goes through encodeWords, a base64 text part built by crlfText and base64Lines, and, when a file
 * is attached, a multipart/mixed body. Nothing is kept between calls, and each call draws a new
 * random boundary and Message-ID.
 */
#include "comm/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace comm {

namespace {

bool hasLineBreak(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

bool plainAddress(const QString &a)
{
    // local@domain without blanks, brackets or quotes: enough to keep the SMTP command intact.
    static const QString pattern = QString::fromLatin1(R"re(^[^\s<>()",;:@\\]+@[^\s<>()",;:@\\]+$)re");
    static const QRegularExpression re(pattern);
    return re.match(a).hasMatch();
}

// Only printable ASCII from 32 to 126 counts, so a tab or DEL also sends the text to encodeWords;
// each half of a surrogate pair is above 126.
bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) return false;
    return true;
}

// RFC 2047 encoded words (UTF-8, base64), each short enough for a header line.
QByteArray encodeWords(const QString &text)
{
    // Printable ASCII goes out unchanged, so a plain subject stays readable in the header.
    if (isAscii(text)) return text.toUtf8();
    QByteArray out;
    QString chunk;
    // Each flush emits the pending chunk as one encoded word; every word after the first starts on
    // a folded header line (CR LF and a space).
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        chunk += text[i];
        // A surrogate pair stays in one chunk, so no word holds half a character.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) chunk += text[++i];
        // A chunk is cut at 42 UTF-8 bytes or more, and it reaches at most 45 (41 bytes plus a
        // four-byte character). That is 60 base64 characters, plus 12 for "=?UTF-8?B?" and "?=",
        // giving 72, within the 75 allowed for an encoded word.
        if (chunk.toUtf8().size() >= 42) flush();
    }
    flush();
    return out;
}

// An ASCII name is quoted with backslash and quote escaped, so Kiss "Jr" becomes "Kiss \"Jr\""; a
// non-ASCII name becomes unquoted encoded words.
QByteArray addressHeader(const MailAddress &a)
{
    if (a.name.isEmpty()) return a.address.toUtf8();
    QByteArray name;
    if (isAscii(a.name)) {
        QString q = a.name;
        q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        name = '"' + q.toUtf8() + '"';
    } else {
        name = encodeWords(a.name);
    }
    return name + " <" + a.address.toUtf8() + '>';
}

QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray b = bytes.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    // Lines of 76 base64 characters, each ending in CR LF, the last one too; empty input gives
    // empty output.
    for (int i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray crlfText(const QString &text)
{
    QString t = text;
    // CR LF and a lone CR become LF first, so the final replacement does not double them: "a\r\nb"
    // gives "a\nb", then "a\r\nb\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Every line ends with CR LF, the last one too.
    if (!t.isEmpty() && !t.endsWith(u'\n')) t += u'\n';
    return t.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
}

// Either way the name ends up in quotes; a name holding a quote or backslash is encoded even when
// it is ASCII.
QByteArray attachmentName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (isAscii(name) && !name.contains(u'"') && !name.contains(u'\\')) return "\"" + name.toUtf8() + "\"";
    return "\"" + encodeWords(name) + "\"";
}

} // namespace

QByteArray rfc5322Date(const QDateTime &time)
{
    // English names whatever the program's locale; the zone is the time's own offset.
    const QLocale c(QLocale::C);
    // The offset is in seconds: 3600 gives 60 minutes and "+0100", and -16200 gives -270 minutes
    // and "-0430". qAbs is taken before dividing, so hours and minutes both come out positive.
    const int minutes = time.offsetFromUtc() / 60;
    const char sign = minutes < 0 ? '-' : '+';
    const QByteArray zone = sign + QByteArray::number(qAbs(minutes) / 60).rightJustified(2, '0')
                            + QByteArray::number(qAbs(minutes) % 60).rightJustified(2, '0');
    return c.toString(time, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone;
}

bool parseAddressList(const QString &text, QList<MailAddress> *out, QString *error)
{
    out->clear();
    // Checked before splitting, so a line break can reach neither the To header nor the SMTP
    // commands.
    if (hasLineBreak(text)) {
        *error = QStringLiteral("A címzett nem tartalmazhat sortörést.");
        return false;
    }
    // Split at commas outside quotes and angle brackets.
    QStringList parts;
    QString cur;
    bool quoted = false;
    int angle = 0;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        else if (!quoted && c == u'<') ++angle;
        else if (!quoted && c == u'>') angle = qMax(0, angle - 1);
        if (c == u',' && !quoted && angle == 0) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    for (QString p : parts) {
        p = p.trimmed();
        // Empty entries, such as the one after a trailing comma, are skipped rather than refused.
        if (p.isEmpty()) continue;
        MailAddress a;
        const int lt = p.lastIndexOf(u'<');
        if (lt >= 0) {
            if (!p.endsWith(u'>')) {
                *error = QStringLiteral("Hibás címzett: %1").arg(p);
                return false;
            }
            a.address = p.mid(lt + 1, p.size() - lt - 2).trimmed();
            a.name = p.left(lt).trimmed();
            if (a.name.size() >= 2 && a.name.startsWith(u'"') && a.name.endsWith(u'"'))
                a.name = a.name.mid(1, a.name.size() - 2);
        } else {
            a.address = p;
        }
        if (!plainAddress(a.address)) {
            *error = QStringLiteral("Hibás címzett: %1").arg(p);
            return false;
        }
        out->append(a);
    }
    // Reached by text that holds only blanks and commas.
    if (out->isEmpty()) {
        *error = QStringLiteral("Nincs címzett megadva.");
        return false;
    }
    return true;
}

bool prepareMail(const MailDraft &draft, const QString &sender, const QDateTime &now, PreparedMail *out,
                 QString *error)
{
    QList<MailAddress> to;
    if (!parseAddressList(draft.to, &to, error)) return false;
    if (hasLineBreak(draft.subject)) {
        *error = QStringLiteral("A tárgy nem tartalmazhat sortörést.");
        return false;
    }
    QList<MailAddress> from;
    QString fromError;
    // The sender must parse to exactly one address. Its own error text is dropped for one that
    // points at the mail settings.
    if (hasLineBreak(sender) || !parseAddressList(sender, &from, &fromError) || from.size() != 1) {
        *error = QStringLiteral("Hibás feladó cím a levélküldés beállításaiban: %1").arg(sender.simplified());
        return false;
    }

    QByteArray file;
    bool attach = false;
    // A blank path or one that is no existing file means no attachment and no error; only an
    // existing file that cannot be opened is refused.
    if (!draft.attachment.trimmed().isEmpty() && QFileInfo(draft.attachment).isFile()) {
        QFile f(draft.attachment);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("A csatolt fájl nem olvasható: %1\r\n%2").arg(draft.attachment, f.errorString());
            return false;
        }
        file = f.readAll();
        attach = true;
    }

    PreparedMail m;
    m.from = from.first().address.toUtf8();
    QList<QByteArray> toHeaders;
    for (const MailAddress &a : to) {
        m.recipients << a.address.toUtf8();
        toHeaders << addressHeader(a);
    }
    // Base64 output never contains '_', so the boundary cannot occur inside either part.
    const QByteArray boundary = "=_mirabox_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray &d = m.data;
    d += "From: " + addressHeader(from.first()) + "\r\n";
    d += "To: " + toHeaders.join(",\r\n ") + "\r\n";
    d += "Subject: " + encodeWords(draft.subject) + "\r\n";
    d += "Date: " + rfc5322Date(now) + "\r\n";
    // Built from the send time in milliseconds, a random hex number and the sender's domain, the
    // part after '@'.
    d += "Message-ID: <" + QByteArray::number(now.toMSecsSinceEpoch()) + '.'
         + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '@'
         + from.first().address.section(u'@', 1).toUtf8() + ">\r\n";
    d += "MIME-Version: 1.0\r\n";
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                + base64Lines(crlfText(draft.body));
    // Without an attachment the text part's headers follow MIME-Version directly, giving a
    // single-part message.
    if (!attach) {
        d += textPart;
    } else {
        d += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
        d += "--" + boundary + "\r\n" + textPart;
        const QString mime = QMimeDatabase().mimeTypeForFile(draft.attachment).name();
        d += "--" + boundary + "\r\n";
        d += "Content-Type: " + mime.toLatin1() + "; name=" + attachmentName(draft.attachment) + "\r\n";
        d += "Content-Transfer-Encoding: base64\r\n";
        d += "Content-Disposition: attachment; filename=" + attachmentName(draft.attachment) + "\r\n\r\n";
        d += base64Lines(file);
        // The closing delimiter carries a trailing "--"; every part before it opens with "--" and
        // the boundary.
        d += "--" + boundary + "--\r\n";
    }
    *out = m;
    return true;
}

} // namespace comm

/*
 * Export text passes through two buffers: written text gathers in m_text, becomes Windows-1250
 * bytes in m_buffer once it reaches kBufferSize, and those bytes go to the QSaveFile once the
 * buffer reaches the same size. open must succeed before any write; commit then flushes and
 * renames the file into place, while cancel throws everything away. Write calls return nothing, so
 * a failed disk write is remembered in m_failed and only reported by commit. exportWarning turns
 * the counters of an ExportResult into the message shown to the user.
 */
#include "reports/export/ExportFile.h"

#include "base/CodePage.h"
#include "store/OutputTarget.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace {
// 65 536 characters of text or bytes of output: the size at which text is converted and bytes are
// written.
constexpr qsizetype kBufferSize = 1 << 16;
}

QString exportWarning(const ExportResult &r)
{
    QStringList parts;
    // Each counter that is above zero adds one sentence; the sentences are joined by CR LF, and
    // with both counters at zero the result is empty.
    if (r.unmappable > 0)
        parts << QStringLiteral("%1 karakter nem írható Windows-1250 kódlappal, helyükre '?' került.").arg(r.unmappable);
    if (r.truncated > 0)
        parts << QStringLiteral("%1 cella szövege hosszabb volt 32 767 karakternél, a vége lemaradt.").arg(r.truncated);
    return parts.join(QStringLiteral("\r\n"));
}

CodePageFile::CodePageFile(const QString &path) : m_file(path) {}

bool CodePageFile::open(bool createFolder)
{
    // A non-empty answer from store::refusedTarget ends the open at once and becomes error().
    m_error = store::refusedTarget(m_file.fileName());
    if (!m_error.isEmpty()) return false;
    const QString folder = QFileInfo(m_file.fileName()).absolutePath();
    // The folder is only made when the caller asked and it is missing; an existing folder is used
    // as it is.
    if (createFolder && !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        m_error = QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = store::writeFailure(m_file.fileName(), m_file.errorString());
        return false;
    }
    // The extra 4096 leaves room for the append that crosses the threshold, because the size is
    // checked only after appending.
    m_text.reserve(kBufferSize + 4096);
    m_buffer.reserve(kBufferSize + 4096);
    return true;
}

void CodePageFile::write(QStringView text)
{
    m_text.append(text);
    if (m_text.size() >= kBufferSize) convert();
}

void CodePageFile::write(QChar c)
{
    m_text.append(c);
    if (m_text.size() >= kBufferSize) convert();
}

void CodePageFile::convert()
{
    if (m_text.isEmpty()) return;
    m_buffer += base::toWindows1250(m_text, &m_unmappable);
    m_text.resize(0);   // keeps its capacity
    // One conversion can push the byte buffer over the threshold, so it is written out here.
    if (m_buffer.size() >= kBufferSize) flush();
}

void CodePageFile::writeBytes(const QByteArray &bytes)
{
    // Pending text is converted first, so the file holds text and raw bytes in the order they were
    // written.
    convert();
    m_buffer += bytes;
    if (m_buffer.size() >= kBufferSize) flush();
}

bool CodePageFile::flush()
{
    convert();
    // After one failed write, later bytes are dropped rather than written after a gap, and every
    // later flush returns false.
    if (m_failed) {
        m_buffer.clear();
        return false;
    }
    // A short write counts as a failure, the same as an error.
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size()) {
        m_failed = true;
        m_error = store::writeFailure(m_file.fileName(), m_file.errorString());
    }
    m_buffer.clear();
    return !m_failed;
}

bool CodePageFile::commit()
{
    // An error already set by flush is kept; otherwise the QSaveFile's own error string is used,
    // and the temporary file is discarded either way.
    if (!flush() || !m_file.commit()) {
        if (m_error.isEmpty()) m_error = store::writeFailure(m_file.fileName(), m_file.errorString());
        m_file.cancelWriting();
        return false;
    }
    return true;
}

void CodePageFile::cancel()
{
    // The QSaveFile is never committed here, so the target keeps its previous contents.
    m_text.clear();
    m_buffer.clear();
    m_file.cancelWriting();
}

} // namespace reports

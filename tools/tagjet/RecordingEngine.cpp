/*
 * Writes each engine call as one tab-separated, escaped line to a file instead of printing. Every
 * call succeeds and only appends to a list in memory. The destructor then appends the whole list
 * to the file in one write, so nothing reaches the file until the engine is destroyed.
 */
#include "LabelEngine.h"

#include <QFile>
#include <QStringList>

namespace tagjet {
namespace {

// Line feeds, tabs and backslashes written as \n, \t and \\, so one call stays one line.
QString escaped(const QString &s)
{
    QString out;
    for (QChar c : s) {
        // The backslash itself is escaped first, so a literal "\n" in the input becomes "\\n" and
        // cannot be mistaken for an escaped line feed.
        if (c == u'\\') out += QLatin1String("\\\\");
        else if (c == u'\n') out += QLatin1String("\\n");
        else if (c == u'\t') out += QLatin1String("\\t");
        else out += c;
    }
    return out;
}

class RecordingEngine : public LabelEngine {
public:
    explicit RecordingEngine(const QString &path) : m_file(path) {}
    bool openFile() { return m_file.open(QIODevice::WriteOnly | QIODevice::Append); }
    ~RecordingEngine() override
    {
        if (!m_file.isOpen()) return;
        // Lines already end in '\n', so they are joined with nothing between them.
        m_file.write(m_lines.join(QString()).toUtf8());
        m_file.close();
    }

    bool selectPrinter(const QString &name) override { return add({QStringLiteral("printer"), name}); }
    bool open(const QString &labelFile) override { return add({QStringLiteral("open"), labelFile}); }
    bool setText(const QString &object, const QString &text) override
    {
        return add({QStringLiteral("text"), object, text});
    }
    bool setTextByNumber(qint32 number, const QString &text) override
    {
        return add({QStringLiteral("number"), QString::number(number), text});
    }
    bool print(qint32 copies, bool showDialog, qint32 tray) override
    {
        return add({QStringLiteral("print"), QString::number(copies), showDialog ? QStringLiteral("true") : QStringLiteral("false"),
                    QString::number(tray)});
    }

private:
    bool add(const QStringList &fields)
    {
        QStringList e;
        for (const QString &f : fields) e << escaped(f);
        // Escaping each field before joining keeps tabs inside a value from being read as field
        // separators.
        m_lines << e.join(u'\t') + u'\n';
        return true;
    }
    QFile m_file;
    QStringList m_lines;
};

} // namespace

std::unique_ptr<LabelEngine> createRecordingEngine(const QString &path)
{
    auto e = std::make_unique<RecordingEngine>(path);
    // The engine is built before the path is checked, but it is returned only when the file opened
    // for appending; otherwise the caller gets null.
    if (path.isEmpty() || !e->openFile()) return nullptr;
    return e;
}

} // namespace tagjet

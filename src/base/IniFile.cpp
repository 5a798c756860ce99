/*
 * Holds an INI file in memory as an ordered list of sections, each an ordered list of entries,
 * beside case-folded hashes that map a name to its list position. Name lookups go through those
 * hashes, and every removal that shifts positions rebuilds them. load() fills the lists from disk,
 * choosing UTF-8 or Windows-1250, and save() writes them back as UTF-8 in list order. The typed
 * readers and writers all go through readString and writeString, so they share one
 * case-insensitive lookup and one first-occurrence rule. Comment lines are entries flagged
 * comment; they stay out of the key index, so lookups and keys() skip them.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isValidUtf8(QByteArrayView bytes)
{
    // Stateless, so each line is judged on its own and a partial sequence is not carried into the
    // next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = utf8(bytes);
    return !utf8.hasError();
}

// Control bytes other than tab mark a line of binary junk; such a line is dropped before it can
// sway the encoding guess.
bool isJunk(QByteArrayView line)
{
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return true;
    }
    return false;
}

// Only section and key lines carry data; comments and garbage are dropped whatever their bytes.
bool carriesData(QByteArrayView line)
{
    // Trimmed first, so an indented comment or header is still recognised.
    const QByteArray trimmed = line.toByteArray().trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return false;
    return trimmed.startsWith('[') || trimmed.contains('=');
}

} // namespace

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto it = m_sectionIndex.constFind(name.toCaseFolded());
    // The pointer is into m_sections, so it holds only until the list next grows or shrinks.
    return it == m_sectionIndex.cend() ? nullptr : &m_sections.at(*it);
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto it = m_sectionIndex.constFind(name.toCaseFolded());
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keyIndex.constFind(key.toCaseFolded());
    return it == s->keyIndex.cend() ? nullptr : &s->entries.at(*it);
}

IniFile::Section &IniFile::addSection(const QString &name)
{
    // The new section's position is the size before the append. Callers look the name up first,
    // because inserting a folded name that is already there would repoint the index to this
    // duplicate.
    m_sectionIndex.insert(name.toCaseFolded(), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.last();
}

void IniFile::addEntry(Section &s, const QString &key, const QString &value)
{
    // Same rule as addSection: the caller checks that the key is absent, or the index would move
    // to the later copy.
    s.keyIndex.insert(key.toCaseFolded(), s.entries.size());
    s.entries.append(Entry{key, value});
}

void IniFile::reindex(Section &s)
{
    // Rebuilt after removals shift positions. Comment entries have an empty key and are never
    // indexed.
    s.keyIndex.clear();
    for (qsizetype i = 0; i < s.entries.size(); ++i)
        if (!s.entries.at(i).comment)
            s.keyIndex.insert(s.entries.at(i).key.toCaseFolded(), i);
}

void IniFile::reindexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(m_sections.at(i).name.toCaseFolded(), i);
}

bool IniFile::load(const QString &path)
{
    // Everything is cleared before the file is opened, so a failed load leaves an empty INI whose
    // path save() can still use.
    m_path = path;
    m_error.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_leadingComments.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }

    bool utf8 = false;
    // A BOM settles the encoding without a vote. It is stripped so the first line can still start
    // with '['.
    if (raw.startsWith("\xEF\xBB\xBF")) {
        raw.remove(0, 3);
        utf8 = true;
    }

    QList<QByteArray> lines;
    // Splitting on '\n' and chopping one '\r' reads both CRLF and LF files.
    for (QByteArray line : raw.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!isJunk(line))
            lines.append(line);
    }

    if (!utf8) {
        // Lines far beyond the limit in any encoding are dropped later anyway, so they do not vote.
        utf8 = true;
        for (const QByteArray &line : std::as_const(lines)) {
            // A data line that is not valid UTF-8 decides for Windows-1250. For example, "é" is
            // byte 0xE9 in Windows-1250, and followed by an ASCII letter it is not valid UTF-8.
            if (line.size() <= 4 * kMaxLine && carriesData(line) && !isValidUtf8(line)) {
                utf8 = false;
                break;
            }
        }
    }

    QStringDecoder decoder = utf8
        ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
        : QStringDecoder("windows-1250", QStringConverter::Flag::Stateless);

    Section *current = nullptr;
    for (const QByteArray &bytes : std::as_const(lines)) {
        // The kMaxLine limit counts UTF-16 units after trimming, not bytes.
        const QString line = QString(decoder(bytes)).trimmed();
        if (line.isEmpty() || line.size() > kMaxLine)
            continue;
        if (line.startsWith(u';') || line.startsWith(u'#')) {
            // A comment after a broken header goes to the last good section. A comment before any
            // section goes to m_leadingComments, which save() writes first.
            if (Section *at = current ? current : m_sections.isEmpty() ? nullptr : &m_sections.last())
                at->entries.append(Entry{QString(), line, true});
            else
                m_leadingComments.append(line);
            continue;
        }

        if (line.startsWith(u'[')) {
            // "[Name" without ']' and "[ ]" both give an empty name, which counts as a broken
            // header.
            const QString name = line.endsWith(u']') ? line.mid(1, line.size() - 2).trimmed() : QString();
            // Keys under a broken header cannot be placed, so they are skipped up to the next one.
            if (name.isEmpty()) {
                current = nullptr;
                continue;
            }
            // A repeated header reopens the first section of that name, so its keys are appended
            // there.
            current = findSection(name);
            if (!current)
                current = &addSection(name);
            continue;
        }

        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' and keys before any good header are dropped.
        if (eq < 0 || !current)
            continue;
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        // The first occurrence wins. Later copies are not stored, so save() does not write them
        // back.
        if (!current->keyIndex.contains(key.toCaseFolded()))
            addEntry(*current, key, line.mid(eq + 1).trimmed());
    }
    return true;
}

bool IniFile::save(const QString &path)
{
    m_error.clear();
    // Reached through save() after the default constructor, when no path was ever loaded.
    if (path.isEmpty()) {
        m_error = QStringLiteral("No file name given");
        return false;
    }

    QString text;
    for (const QString &line : std::as_const(m_leadingComments))
        text += line + QStringLiteral("\r\n");
    for (const Section &s : std::as_const(m_sections)) {
        // A blank line separates sections, but none is put before the first when there are no
        // leading comments.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            text += (e.comment ? e.value : e.key + u'=' + e.value) + QStringLiteral("\r\n");
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // Always UTF-8 without a BOM. load() recognises it because every data line is then valid
    // UTF-8.
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed commit leaves the target file as it was. The error text is taken
    // before the temporary file is discarded.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // Empty text, "12abc" or a number beyond int range fails toInt and gives def.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString text = readString(section, key);
    bool ok = false;
    // "2" reads as true and "0" as false. "TRUE" matches case-insensitively, while "yes" gives
    // def.
    const int number = text.toInt(&ok);
    if (ok)
        return number != 0;
    if (sameName(text, QStringLiteral("true")))
        return true;
    if (sameName(text, QStringLiteral("false")))
        return false;
    return def;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    // Hungarian Windows writes short dates as "yyyy. MM. dd.", so blanks after the dots are allowed.
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{4})\.(\d{1,2})\.(\d{1,2})\.?$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    QString text = readString(section, key);
    // Removing every blank turns "yyyy. MM. dd." into "yyyy.MM.dd.", which the dotted pattern
    // accepts with its optional final dot. A missing key is empty text, which matches neither
    // pattern.
    text.remove(u' ');
    QRegularExpressionMatch m = dotted.match(text);
    if (!m.hasMatch())
        m = iso.match(text);
    if (!m.hasMatch())
        return def;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Digits that match but name no real day, such as month 13, make an invalid QDate and give
    // def.
    return date.isValid() ? date : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s)
        s = &addSection(section);
    // A line break would split the entry on disk, so what is kept here matches what reads back.
    QString clean = value;
    // CRLF is replaced first, so a Windows break becomes one blank rather than two.
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    // An existing key keeps its stored spelling; only the value is replaced.
    const auto it = s->keyIndex.constFind(key.toCaseFolded());
    if (it != s->keyIndex.cend())
        s->entries[*it].value = clean;
    else
        addEntry(*s, key, clean);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, value.toString(QStringLiteral("yyyy.MM.dd")));
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        // Comments in the section survive. The key index is rebuilt because later entries moved
        // up.
        s->entries.removeIf([&](const Entry &e) { return !e.comment && sameName(e.key, key); });
        reindex(*s);
    }
}

void IniFile::eraseSection(const QString &section)
{
    // The section's comments go with it. The index is rebuilt because later sections shift.
    m_sections.removeIf([&](const Section &s) { return sameName(s.name, section); });
    reindexSections();
}

QStringList IniFile::sections() const
{
    QStringList names;
    // Names come in file order with the spelling first read or written.
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.comment)
                names.append(e.key);
    return names;
}

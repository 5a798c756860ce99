#pragma once
// The program INI file: a Windows-style INI text file. Sections and keys compare
// case-insensitively; values are unquoted "key=value". Reads UTF-8 and legacy Windows-1250 files,
// writes UTF-8 with CRLF line ends. Sections and keys it does not know are kept and written back in
// their order, and so are comment lines (a translator's notes in the language template), where
// they stood. A repeated key reads as its first occurrence, a repeated section joins the first one.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QList>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &path) { load(path); }

    // Reads the file and remembers its path for save(); a missing file gives an empty INI and
    // returns false. A file with a UTF-8 BOM, or whose section and key lines are all valid
    // UTF-8, reads as UTF-8; any other as Windows-1250. Lines that are not "[section]", "key=value", blank or comments (';' or '#')
    // are ignored, as are keys before the first section, lines with control characters and lines
    // longer than kMaxLine characters.
    bool load(const QString &path);
    // Writes the whole file (through a temporary file renamed into place, so a failure leaves the
    // old file whole). Returns false with errorString() on failure. path() is not changed.
    bool save(const QString &path);
    bool save() { return save(m_path); }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;   // non-number → def
    bool readBool(const QString &section, const QString &key, bool def) const;    // integer (non-zero is true) or true/false
    QDate readDate(const QString &section, const QString &key, const QDate &def) const; // "yyyy.MM.dd", "yyyy.MM.dd." or ISO

    // Line breaks in the value become blanks. A key keeps the spelling it was first given.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);      // writes "1"/"0"
    void writeDate(const QString &section, const QString &key, const QDate &value); // writes "yyyy.MM.dd"

    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    static constexpr int kMaxLine = 2048;

private:
    struct Entry {
        QString key;
        QString value;      // a comment: the whole line
        bool comment = false;
    };
    // Names are looked up through case-folded indexes, so reading a file of many sections stays
    // linear; the lists keep the order the file is written back in.
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> keyIndex;
    };
    QList<Section> m_sections;
    QStringList m_leadingComments;   // before the first section
    QHash<QString, qsizetype> m_sectionIndex;
    Section &addSection(const QString &name);
    static void addEntry(Section &s, const QString &key, const QString &value);
    static void reindex(Section &s);
    void reindexSections();
    QString m_path;
    QString m_error;
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;
};

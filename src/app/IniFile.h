#pragma once
// The program INI file: a Windows-style INI text file. Sections and keys compare
// case-insensitively; values are unquoted "key=value". Reads UTF-8 and legacy Windows-1250 files,
// writes UTF-8. Sections and keys it does not know are kept and written back in their order.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QList>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &path) { load(path); }

    // Reads the file; a missing file gives an empty INI and returns false. Lines that are not
    // "[section]", "key=value", blank or comments (';' or '#') are ignored, as are lines or values
    // longer than kMaxLine characters.
    bool load(const QString &path);
    // Writes the whole file (through a temporary file renamed into place). Returns false with
    // errorString() on failure.
    bool save(const QString &path);
    bool save() { return save(m_path); }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;   // non-number → def
    bool readBool(const QString &section, const QString &key, bool def) const;    // "1"/"0", also true/false
    QDate readDate(const QString &section, const QString &key, const QDate &def) const; // "yyyy.MM.dd" or ISO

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
    struct Entry { QString key; QString value; };
    struct Section { QString name; QList<Entry> entries; };
    QList<Section> m_sections;
    QString m_path;
    QString m_error;
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
};

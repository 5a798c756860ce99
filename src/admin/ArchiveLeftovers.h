#pragma once
// Where an archive run keeps its temporary files: a folder of its own beside the archive,
// "<archive name>.<8 hex digits>.part", holding the database snapshot and the archive being built,
// with a lock held for as long as the run lives. A run that was killed leaves the folder unlocked,
// and the next run or start of the program removes it.
#include <QString>

namespace admin {

class ArchiveWorkFolder {
public:
    ArchiveWorkFolder() = default;
    ArchiveWorkFolder(const ArchiveWorkFolder &) = delete;
    ArchiveWorkFolder &operator=(const ArchiveWorkFolder &) = delete;
    // Removes the folder and everything in it.
    ~ArchiveWorkFolder();
    // Creates and locks the folder beside target; false with a Hungarian error text.
    bool create(const QString &target, QString *error);
    QString filePath(const QString &name) const;

private:
    QString m_path;
    int m_lock = -1;
};

// Removes what killed runs left in folder: unlocked work folders, and the ".part" files of older
// versions (the archive under "<name>.XXXXXX.part" and its library's temporary copies). Returns
// how many entries went.
int RemoveArchiveLeftovers(const QString &folder);

} // namespace admin

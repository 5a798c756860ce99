/*
 * Shows a fixed-size modal list of database names, centred on the primary screen, and returns the
 * chosen row. The entries of names and folders pair up by position. OK, Enter on the default
 * button and a double-click all go through acceptCurrent, which closes the dialog only when
 * admin::AcceptDatabaseFolder agrees.
 */
#include "app/ui/DatabaseChooser.h"

#include "admin/DatabaseList.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class DatabaseChooserDialog : public QDialog {
public:
    DatabaseChooserDialog(const QStringList &names, const QStringList &folders, const QString &workFolder, QWidget *parent)
        : QDialog(parent), m_folders(folders), m_workFolder(workFolder)
    {
        setObjectName(QStringLiteral("frm_AdatbazisNyitBDE"));
        setWindowTitle(QStringLiteral("QTX Mirabox program adatbázis választás"));
        auto *lay = new QVBoxLayout(this);
        m_list = new QListWidget;
        m_list->addItems(names);
        // The first entry is preselected so OK works at once. With no names the row stays -1, and
        // acceptCurrent then does nothing.
        if (!names.isEmpty()) m_list->setCurrentRow(0);
        lay->addWidget(m_list);
        auto *bb = new QDialogButtonBox;
        QPushButton *ok = bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
        lay->addWidget(bb);
        connect(bb, &QDialogButtonBox::accepted, this, &DatabaseChooserDialog::acceptCurrent);
        connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &DatabaseChooserDialog::acceptCurrent);
        setFixedSize(420, 260);
        // This runs after setFixedSize, so rect() already has the final size when the dialog is
        // centred in the available area.
        if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    }
    int chosen() const { return m_list->currentRow(); }

private:
    void acceptCurrent()
    {
        const int i = m_list->currentRow();
        // value(i) gives an empty folder when folders is shorter than names.
        if (i >= 0 && admin::AcceptDatabaseFolder(m_folders.value(i), m_workFolder)) accept();
    }

    QStringList m_folders;
    QString m_workFolder;
    QListWidget *m_list;
};

} // namespace

int ChooseDatabase(const QStringList &names, const QStringList &folders, const QString &workFolder, QWidget *parent)
{
    DatabaseChooserDialog d(names, folders, workFolder, parent);
    // The current row is read after exec returns. Acceptance happens only through acceptCurrent,
    // which requires a row of 0 or more.
    return d.exec() == QDialog::Accepted ? d.chosen() : -1;
}

#include "app/ui/DatabaseChooser.h"

#include "base/Interaction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class Tfrm_AdatbazisNyitBDE : public QDialog {
public:
    Tfrm_AdatbazisNyitBDE(const QStringList &names, const QStringList &folders, QWidget *parent)
        : QDialog(parent), m_folders(folders)
    {
        setObjectName(QStringLiteral("frm_AdatbazisNyitBDE"));
        setWindowTitle(QStringLiteral("QTX Mirabox program adatbázis választás"));
        auto *lay = new QVBoxLayout(this);
        m_list = new QListWidget;
        m_list->addItems(names);
        if (!names.isEmpty()) m_list->setCurrentRow(0);
        lay->addWidget(m_list);
        auto *bb = new QDialogButtonBox;
        QPushButton *ok = bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
        lay->addWidget(bb);
        connect(bb, &QDialogButtonBox::accepted, this, [this] {
            const int i = m_list->currentRow();
            if (i < 0) return;
            if (!QFileInfo(m_folders.value(i)).isDir()) {
                ui().error(QStringLiteral("Nem létező adatbázis mappa"));
                return;
            }
            accept();
        });
        connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
        setFixedSize(420, 260);
        if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    }
    int chosen() const { return m_list->currentRow(); }

private:
    QStringList m_folders;
    QListWidget *m_list;
};

} // namespace

int ChooseDatabase(const QStringList &names, const QStringList &folders, QWidget *parent)
{
    Tfrm_AdatbazisNyitBDE d(names, folders, parent);
    return d.exec() == QDialog::Accepted ? d.chosen() : -1;
}

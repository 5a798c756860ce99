#pragma once
// "Beállítások" (aBeallit) and "Tulajdonos adatai" (aTulajdonos): thin windows over
// admin::SettingsEdit and admin::StoreOwner.
#include "admin/SettingsEdit.h"
#include "store/Owner.h"
#include "widgets/Dialog.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

class SettingsDialog : public MiraDialog {
    Q_OBJECT
public:
    SettingsDialog(admin::SettingsEdit &edit, QWidget *parent = nullptr);
    // Controls by the field or INI value they edit ("szinez", "formatft", "m1", "htmlPath",
    // "printerEgyeb", "gyorsugyfel", ...), for tests.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    QTabWidget *pages() const { return m_pages; }
    void pickCustomer();
    void browseFolder(const QString &name);
    bool ok();

private:
    QCheckBox *flag(const QString &name, const QString &caption, bool TBeall::*member);
    QLineEdit *text(const QString &name, QString TBeall::*member, int width = 0);
    QWidget *folder(const QString &name, QString TBeall::*member);
    QComboBox *printer(const QString &name, QString TBeall::*member);
    void collect();

    admin::SettingsEdit &m_edit;
    QTabWidget *m_pages;
    QHash<QString, QWidget *> m_controls;
    QList<std::function<void()>> m_collectors;
    QLineEdit *m_customer = nullptr;
};

class OwnerDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit OwnerDialog(QWidget *parent = nullptr);
    QLineEdit *field(const QString &name) const { return m_fields.value(name); }
    bool ok();

private:
    store::OwnerRecord m_owner;
    QHash<QString, QLineEdit *> m_fields;
};

// The windows of the actions; both read the settings record back after they close, whichever
// button closed them. True when OK stored.
bool OpenSettingsDialog(QWidget *parent);
bool OpenOwnerDialog(QWidget *parent);

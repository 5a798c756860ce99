/*
 * Declares the Qt implementation of UserInteraction. Its overrides are defined in
 * QtInteraction.cpp. Two static slots let the partner and item picker windows register the
 * functions that pickCustomer and pickItem forward to; pickCustomer returns -1 and pickItem an
 * empty string while nothing is registered.
 */
#pragma once
// The Qt implementation of the user-interaction seam: message boxes and the prompts.
#include "base/Interaction.h"

#include <functional>

class QtInteraction : public UserInteraction {
public:
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void info(const QString &text) override;
    bool question(const QString &text, const QString &caption) override;
    bool questionDefaultNo(const QString &text, const QString &caption) override;
    bool askNumber(const QString &caption, const QString &prompt, double &value, double limit, bool wholeOnly) override;
    bool askQuantity(const QString &caption, const QString &prompt, double &value, double freeStock, bool wholeOnly) override;
    bool askText(const QString &caption, const QString &prompt, QString &text, QChar passwordChar, bool keepCase) override;
    bool askLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text) override;
    // Both calls only forward to the registered function with their arguments unchanged; the
    // picking itself happens in whatever window registered.
    int pickCustomer(bool customers) override;
    QString pickItem(ItemPickKind kind, const QString &startCode) override;
    QString openFileName(const QString &title, const QString &filter, const QString &dir) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &dir) override;
    QString folderName(const QString &title, const QString &dir) override;
    bool runLong(const QString &title, const std::function<bool(const Progress &)> &work) override;

    // The partner picker window registers itself here.
    static std::function<int(bool)> &customerPicker();
    // The item picker window registers itself here.
    static std::function<QString(ItemPickKind, const QString &)> &itemPicker();
};

#pragma once
// The seam between the program's flows and the user: message boxes, the four prompts, pickers and
// file dialogs. The windows install the Qt implementation; tests install a scripted one, so every
// flow (a posting refused, a reversal confirmed twice) runs headless.
#include <QString>
#include <QStringList>
#include <functional>

// The three members of the item picker family.
enum class ItemPickKind { PickItem, PickStockItem, PickStockItemOrNew };

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Message boxes: "Hiba" (error icon), "Figyelmeztetés", "Üzenet", and a yes/no question with
    // the caller's caption ("Megerősítés", "Kérdés"), true for Yes.
    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void info(const QString &text) = 0;
    virtual bool question(const QString &text, const QString &caption) = 0;
    // The same question with No as the default button, where a hasty Enter must not act.
    virtual bool questionDefaultNo(const QString &text, const QString &caption) { return question(text, caption); }

    // Prompts. Each returns true on OK with the value written back.
    // limit < 0: no limit. wholeOnly: the unit allows whole numbers only.
    virtual bool askNumber(const QString &caption, const QString &prompt, double &value,
                           double limit = -1, bool wholeOnly = false) = 0;
    // The quantity prompt: limited by freeStock unless negative stock is allowed.
    virtual bool askQuantity(const QString &caption, const QString &prompt, double &value,
                             double freeStock, bool wholeOnly = false) = 0;
    virtual bool askText(const QString &caption, const QString &prompt, QString &text,
                         QChar passwordChar = QChar(), bool keepCase = false) = 0;
    virtual bool askLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text) = 0;

    // Pickers: partner id (vevo 'I' customers, 'N' suppliers), -1 on cancel.
    virtual int pickCustomer(bool customers) = 0;

    // Item pickers: the chosen item code, empty on cancel.
    virtual QString pickItem(ItemPickKind kind, const QString &startCode) = 0;

    // File dialogs; empty result on cancel.
    virtual QString openFileName(const QString &title, const QString &filter, const QString &dir = {}) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &dir = {}) = 0;
    // A folder picker starting at dir; empty on cancel (and where no user can answer).
    virtual QString folderName(const QString &title, const QString &dir = {}) { return (void)title, (void)dir, QString(); }

    // Long work (an archive): work reports through the function it is given (what it does, and
    // the percent done or -1 when unknown), which returns false once the user cancelled. The Qt
    // implementation runs work on a worker thread behind a progress dialog, so the windows keep
    // painting: work must touch neither widgets nor ui(). Returns what work returned.
    using Progress = std::function<bool(const QString &label, int percent)>;
    virtual bool runLong(const QString &title, const std::function<bool(const Progress &)> &work)
    {
        (void)title;
        return work([](const QString &, int) { return true; });
    }
};

// Shows nothing: errors go to stderr, questions get the fixed answer, prompts and pickers are
// cancelled. Used until a window layer installs its own, and by tools that run without a user.
class SilentInteraction : public UserInteraction {
public:
    explicit SilentInteraction(bool answerYes = false) : m_yes(answerYes) {}
    bool errorShown = false;
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void info(const QString &) override {}
    bool question(const QString &, const QString &) override { return m_yes; }
    bool askNumber(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askQuantity(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askText(const QString &, const QString &, QString &, QChar, bool) override { return false; }
    bool askLine(const QString &, const QString &, const QString &, QString &) override { return false; }
    int pickCustomer(bool) override { return -1; }
    QString pickItem(ItemPickKind, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }

private:
    bool m_yes;
};

// The installed implementation (the Qt one in the program, a scripted one in tests).
UserInteraction &ui();
void setUserInteraction(UserInteraction *impl);

/*
 * Stands in for the program's UserInteraction: the constructor installs this object through
 * setUserInteraction and the destructor installs null, so it must outlive the code under test, and
 * an inner instance ending would leave no handler at all. Every override records its kind and text
 * in shown, and each prompt then takes the next value from answers through next(). Tests queue
 * their answers before the code asks, then inspect shown or texts() afterwards.
 */
#pragma once
// A scripted user for tests: answers come from queues, everything shown is recorded.
#include "base/Interaction.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QVariant>
#include <gtest/gtest.h>

class ScriptedInteraction : public UserInteraction {
public:
    // kind is the overriding method's name; text is the message or prompt, or the title for file
    // and folder dialogs.
    struct Shown { QString kind; QString text; };
    QList<Shown> shown;                 // every box and prompt, in order ("error", "info", "question", "askNumber", ...)
    QQueue<QVariant> answers;           // next answers: bool for questions, double for numbers, QString for texts,
                                        // int for pickers; an invalid QVariant cancels a prompt

    ScriptedInteraction() { setUserInteraction(this); }
    ~ScriptedInteraction() override { setUserInteraction(nullptr); }

    // Message boxes take no answer, so they consume nothing from the queue.
    void error(const QString &t) override { shown.append({QStringLiteral("error"), t}); }
    void warning(const QString &t) override { shown.append({QStringLiteral("warning"), t}); }
    void info(const QString &t) override { shown.append({QStringLiteral("info"), t}); }
    bool question(const QString &t, const QString &) override
    {
        shown.append({QStringLiteral("question"), t});
        // An invalid QVariant, whether queued as a cancel or returned by an empty queue, reads as
        // false, meaning no.
        return next().toBool();
    }
    bool questionDefaultNo(const QString &t, const QString &) override
    {
        shown.append({QStringLiteral("questionDefaultNo"), t});
        return next().toBool();
    }
    bool askNumber(const QString &, const QString &prompt, double &v, double limit, bool) override
    {
        shown.append({QStringLiteral("askNumber"), prompt});
        const QVariant a = next();
        // A cancel leaves v as the caller set it.
        if (!a.isValid()) return false;
        v = a.toDouble();
        // A negative limit means no limit; with limit 10 and answer 12, v becomes 12 yet the call
        // returns false.
        return limit < 0 || v <= limit;
    }
    bool askQuantity(const QString &, const QString &prompt, double &v, double freeStock, bool) override
    {
        shown.append({QStringLiteral("askQuantity"), prompt});
        // Kept so tests can check what the prompt offered; the answer is never compared against
        // it.
        lastFreeStock = freeStock;
        const QVariant a = next();
        if (!a.isValid()) return false;
        v = a.toDouble();
        return true;
    }
    bool askText(const QString &, const QString &prompt, QString &t, QChar, bool) override
    {
        shown.append({QStringLiteral("askText"), prompt});
        const QVariant a = next();
        if (!a.isValid()) return false;
        t = a.toString();
        return true;
    }
    bool askLine(const QString &, const QString &prompt, const QString &, QString &t) override
    {
        shown.append({QStringLiteral("askLine"), prompt});
        const QVariant a = next();
        if (!a.isValid()) return false;
        t = a.toString();
        return true;
    }
    int pickCustomer(bool customers) override
    {
        // Records a fixed word as the text: "vevo" for true, "szallito" for false.
        shown.append({QStringLiteral("pickCustomer"), customers ? QStringLiteral("vevo") : QStringLiteral("szallito")});
        const QVariant a = next();
        // A cancel returns -1.
        return a.isValid() ? a.toInt() : -1;
    }
    // Answer for an item picker: a QString code or invalid to cancel.
    QString pickItem(ItemPickKind, const QString &) override
    {
        // Only the kind is recorded; the pick kind and the text argument are dropped.
        shown.append({QStringLiteral("pickItem"), QString()});
        const QVariant a = next();
        return a.isValid() ? a.toString() : QString();
    }
    QString openFileName(const QString &title, const QString &, const QString &) override
    {
        shown.append({QStringLiteral("openFileName"), title});
        // An invalid answer converts to an empty string, which serves as a cancel here and in the
        // two dialogs below.
        return next().toString();
    }
    QString saveFileName(const QString &title, const QString &, const QString &) override
    {
        shown.append({QStringLiteral("saveFileName"), title});
        return next().toString();
    }

    QString folderName(const QString &title, const QString &) override
    {
        shown.append({QStringLiteral("folderName"), title});
        return next().toString();
    }

    // An empty kind returns every recorded text; otherwise only those whose kind matches exactly.
    QStringList texts(const QString &kind = {}) const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (kind.isEmpty() || s.kind == kind) out << s.text;
        return out;
    }
    // Stays 0 until askQuantity runs, then holds the value from its latest call.
    double lastFreeStock = 0;

private:
    QVariant next()
    {
        // ADD_FAILURE fails the test but lets it continue; the invalid answer then acts as a
        // cancel in the code under test.
        if (answers.isEmpty()) { ADD_FAILURE() << "no scripted answer left"; return {}; }
        return answers.dequeue();
    }
};

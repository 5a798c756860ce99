#pragma once
// The searches for text inside names and codes, as the windows run them: the item picker's and the
// partner picker's filter keystrokes and the detailed item search. Shared by the file run
// (bench_itempicker) and the server run (bench_server), each beside its own baseline.
#include "BenchSupport.h"

#include "masterdata/ui/DetailedSearch.h"
#include "masterdata/ui/ItemPicker.h"
#include "masterdata/ui/PartnerPicker.h"
#include "store/Settings.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace bench {

// Reads what the grid shows on its first screen, as painting would.
inline void readScreen(ListView *l, int rows = 30)
{
    const int n = std::min(rows, l->model()->rowCount());
    const int first = std::max(0, l->currentRow());
    for (int r = first; r < std::min(first + n, l->model()->rowCount()); ++r)
        for (int c = 0; c < l->model()->columnCount(); ++c) benchmark::DoNotOptimize(l->model()->index(r, c).data());
}

inline void press(QWidget *w, int key, const QString &text)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// The next letter of the words typed one after another, each word over again for a while: typed
// holds the text typed so far; true when a word was done and typed began again.
inline bool nextLetter(const QStringList &words, int &i, QString &typed)
{
    bool cleared = false;
    if (typed.size() >= words[i / 16 % words.size()].size()) {
        typed.clear();
        ++i;
        cleared = true;
    }
    // The word after the count moved on: every 16th word begins the next one.
    typed += words[i / 16 % words.size()][typed.size()];
    return cleared;
}

// nextLetter typed into box; between words the box is cleared and cleared() runs.
inline void typeNextLetter(QLineEdit *box, const QStringList &words, int &i, QString &typed, const std::function<void()> &cleared = {})
{
    if (nextLetter(words, i, typed)) {
        box->clear();
        if (cleared) cleared();
    }
    const QChar c = typed.back();
    press(box, c.toUpper().unicode(), QString(c));
}

// Typed letter by letter: a code, a name fragment and a name's end, as an assistant who remembers
// part of an item looks for it. Every keystroke of a word is timed, the short ones too.
inline const QStringList kItemFilterWords{QStringLiteral("termék b 12"), QStringLiteral("c0045"), QStringLiteral("k 99")};
// Name fragments: 43, 3 and 5 items on the 1/10 shop, 428, 41 and 43 on the 1x, 428, 425 and 43
// on the 3x; every item found is read and sorted for the first screen.
inline const QStringList kDetailedWords{QStringLiteral("termék z 4"), QStringLiteral("ék b 12"), QStringLiteral("k j 55")};
// Code fragments found in the same 100 items on every shop: the search's own growth, apart from
// the growth of what it finds.
inline const QStringList kDetailedSameAnswerWords{QStringLiteral("c0045"), QStringLiteral("c0777"), QStringLiteral("c0123")};
inline const QStringList kPartnerFilterWords{QStringLiteral("ner 0045"), QStringLiteral("csolat 77"), QStringLiteral("1-100123")};

// The searches and their baselines are benchmarks apart: a baseline scans the whole table for a
// text most rows hold, and run between two keystrokes it cooled the caches the next one met (some
// 0.25 ms of the item picker's 1x keystroke, 0.5 ms of the detailed search).

// One letter of the words typed into a picker's box in filter mode and the first screen read;
// flush applies what the picker holds back for a pause in the typing.
inline void filterKeystrokes(benchmark::State &state, ListView *list, const QStringList &words, const std::function<void()> &flush)
{
    int i = 0;
    QString typed;
    timeAlone(state, [&] {
        typeNextLetter(list->searchBox(), words, i, typed, flush);
        if (flush) flush();
        readScreen(list);
    });
}

// The baseline of filterKeystrokes: sql(typed) for the same texts in the same turn.
inline void typedTexts(benchmark::State &state, const QStringList &words, const std::function<void(const QString &)> &sql)
{
    int i = 0;
    QString typed;
    timeAlone(state, [&] { sql(typed); }, [&] { nextLetter(words, i, typed); });
}

// The item picker's filter: the list is read again with the items whose code or name contains
// the text.
inline void itemPickerFilterKeystrokes(benchmark::State &state)
{
    Beall().cvFindMode = false;
    ItemPicker w(ItemPickKind::PickStockItem, QString());
    filterKeystrokes(state, w.findChild<ListView *>(QStringLiteral("list")), kItemFilterWords, [&] { w.flushFilter(); });
}

// The detailed item search "Bárhol előforduló" as the window runs it: the text typed, "Keres",
// the first screen of what was found (the count follows when the window is idle).
inline void detailedItemSearches(benchmark::State &state, const QStringList &words = kDetailedWords)
{
    DetailedSearchDialog w(masterdata::SearchTarget::Items);
    auto *text = w.findChild<QLineEdit *>(QStringLiteral("edSzoveg"));
    ListView *list = w.findChild<ListView *>(QStringLiteral("list"));
    int i = 0;
    timeAlone(state, [&] {
        text->setText(words[i++ % words.size()]);
        w.search();
        readScreen(list);
    });
}

// The baseline of detailedItemSearches: sql(word) for the same words in the same turn.
inline void detailedWords(benchmark::State &state, const std::function<void(const QString &)> &sql)
{
    int i = 0;
    timeAlone(state, [&] { sql(kDetailedWords[i++ % kDetailedWords.size()]); });
}

// The partner picker's filter (name, contact or phone containing the text), applied as typed.
inline void partnerPickerFilterKeystrokes(benchmark::State &state)
{
    Beall().uvFindMode = false;
    PartnerPicker w(true);
    filterKeystrokes(state, w.findChild<ListView *>(QStringLiteral("list")), kPartnerFilterWords, {});
}

} // namespace bench

#pragma once
// Progress of a long command-line run: a line "N%" on the stream at every tenth of the work, so a
// script's log shows it is moving without a line per row.
#include <QTextStream>
#include <functional>

namespace base {

inline std::function<bool(qint64 done, qint64 total)> percentSteps(QTextStream &s)
{
    return [&s, lastShown = -1](qint64 done, qint64 total) mutable {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 != lastShown / 10) {
            s << percent << "%\n";
            s.flush();
            lastShown = percent;
        }
        return true;
    };
}

} // namespace base

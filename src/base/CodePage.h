#pragma once
// Single-byte code pages at the file boundaries: exports, label batch files and the cash register
// exchange files are written in the shop's Windows code page, device texts in DOS code page 852.
#include <QByteArray>
#include <QString>

namespace base {

// Text in Windows-1250. A character the code page cannot hold becomes '?', and *unmappable (when
// given) is raised by one for each, so a caller can warn instead of losing letters silently.
QByteArray toWindows1250(const QString &text, int *unmappable = nullptr);
QString fromWindows1250(const QByteArray &bytes);

// Windows-1250 bytes to code page 852 for the label printer and the cash register: a byte below 32
// becomes a space, the Hungarian accented letters take their 852 codes, every other byte stays.
QByteArray AnsiToCp852(const QByteArray &windows1250);

} // namespace base

/*
 * Exports a row source to a one-sheet .xlsx workbook through libxlsxwriter. writeXlsx checks the
 * target, creates its folder and reserves a hidden temporary file beside it. The Workbook wrapper
 * then writes column settings, a bold header row and one sheet row per source row, choosing a cell
 * type from each column's kind. Only after the workbook closes without error is the temporary file
 * renamed over the target. On any earlier return the wrapper frees the unwritten workbook and the
 * temporary file removes itself.
 */
#include "reports/export/XlsxExport.h"

#include "store/OutputTarget.h"
#include "store/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace reports {

namespace {

// The longest text writeText puts in a cell; longer texts are cut to this length and each cut adds
// one to result.truncated.
constexpr int kMaxCellText = 32767;

// A QDate becomes its midnight and a QDateTime is taken as is. Any other value is read as text:
// first its first 19 characters as an ISO date-time, then its first 10 as an ISO date at midnight.
// The result is invalid when neither parses.
QDateTime dateValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!dt.isValid()) dt = QDate::fromString(s.left(10), Qt::ISODate).startOfDay();
    return dt;
}

// Only whole seconds are passed on, so milliseconds are dropped.
lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// Owns one libxlsxwriter workbook. close() writes the file and gives up the handle; a workbook
// never closed is freed by the destructor without being written.
class Workbook {
public:
    explicit Workbook(const QString &file)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;     // rows go to disk as they are written
        m_name = QFile::encodeName(file);
        // workbook_new_opt gives null on failure, which writeXlsx checks through get() before
        // using the book.
        m_book = workbook_new_opt(m_name.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book) lxw_workbook_free(m_book);   // abandoned: nothing is written
    }
    lxw_workbook *get() const { return m_book; }
    // Writes the file; the library's reason on failure.
    QString close()
    {
        // workbook_close also frees the workbook, so the handle is cleared here to keep the
        // destructor from freeing it a second time.
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
    }

private:
    QByteArray m_name;
    lxw_workbook *m_book = nullptr;
};

} // namespace

// The added letter follows the case of the name's last character: "A.XLS" becomes "A.XLSX" and
// "a.xls" becomes "a.xlsx". Any name not ending in ".xls" is returned unchanged.
QString xlsxFileName(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return chosen + (chosen.back().isUpper() ? u'X' : u'x');
    return chosen;
}

ExportResult writeXlsx(RowSource &source, const QString &path, const QList<bool> &ticked, const ExportProgress &progress)
{
    ExportResult result;
    result.file = path;
    // The workbook is made under a temporary name beside the target, so a failure leaves no half
    // file and the old file (if any) until the new one is complete.
    result.error = store::refusedTarget(path);
    // A non-empty refusal text ends the export at once, with result.file set and ok false.
    if (!result.error.isEmpty()) return result;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        result.error = QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    // The dotted name sits in the target's own folder, so the final rename stays on one file
    // system.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    if (!temp.open()) {
        result.error = store::writeFailure(path, temp.errorString());
        return result;
    }
    // Closed so the library can open the file by name. The QTemporaryFile object keeps the name
    // and deletes the file when it goes out of scope, unless setAutoRemove(false) is reached after
    // the rename.
    temp.close();
    const QString tempName = temp.fileName();

    const QList<ExportColumn> &cols = source.columns();
    {
        // The inner scope makes the Workbook go before the rename, whether it was closed or
        // abandoned.
        Workbook book(tempName);
        if (!book.get()) {
            result.error = QStringLiteral("Az Excel munkafüzet nem hozható létre.");
            return result;
        }
        lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Munka1");
        lxw_format *bold = workbook_add_format(book.get());
        format_set_bold(bold);
        lxw_format *dateFormat = workbook_add_format(book.get());
        format_set_num_format(dateFormat, "yyyy.mm.dd");
        lxw_format *dateTimeFormat = workbook_add_format(book.get());
        format_set_num_format(dateTimeFormat, "yyyy.mm.dd hh:mm:ss");

        // Columns are set before the first row: in constant memory rows cannot be revisited.
        for (int i = 0; i < cols.size(); ++i) {
            lxw_row_col_options opt{};
            // A column past the end of ticked counts as ticked; an unticked one is written but
            // hidden.
            opt.hidden = ticked.value(i, true) ? 0 : 1;
            // Label length plus two, kept between 10 and 50: a 4-character label gives 10, a
            // 30-character one 32 and a 60-character one 50.
            const double width = std::clamp(double(cols[i].label.size()) + 2, 10.0, 50.0);
            worksheet_set_column_opt(sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr, &opt);
        }
        auto writeText = [&](lxw_row_t r, lxw_col_t c, QString text, lxw_format *f) {
            if (text.size() > kMaxCellText) {
                text.truncate(kMaxCellText);
                ++result.truncated;
            }
            return worksheet_write_string(sheet, r, c, text.toUtf8().constData(), f);
        };
        for (int i = 0; i < cols.size(); ++i) writeText(0, lxw_col_t(i), cols[i].label, bold);

        try {
            // The row count is asked for only when someone shows progress; otherwise -1 is passed
            // as the total.
            const int total = progress.step ? source.count() : -1;
            source.start();
            lxw_row_t r = 0;
            while (source.next()) {
                // Row 0 holds the header, so at most LXW_ROW_MAX - 1 data rows fit. The next row
                // would need index r + 1, and reaching the limit abandons the whole workbook.
                if (r + 1 >= LXW_ROW_MAX) {
                    result.error = QStringLiteral("Az Excel munkalap legfeljebb %1 sort tud tárolni.").arg(LXW_ROW_MAX);
                    return result;
                }
                ++r;
                for (int i = 0; i < cols.size(); ++i) {
                    const ExportColumn &c = cols[i];
                    const QVariant v = source.value(i);
                    // A null value leaves its cell empty, whatever the column's kind.
                    if (v.isNull()) continue;
                    const lxw_col_t col = lxw_col_t(i);
                    switch (c.kind) {
                    case FieldKind::Integer:
                    case FieldKind::Float: {
                        bool ok = false;
                        const double n = v.toDouble(&ok);
                        if (ok) worksheet_write_number(sheet, r, col, n, nullptr);
                        else writeText(r, col, v.toString(), nullptr);
                        break;
                    }
                    case FieldKind::Date:
                    case FieldKind::DateTime: {
                        const QDateTime dt = dateValue(v);
                        // A date before 1900 cannot be stored as a spreadsheet date, so it is
                        // written as its text, like an unreadable date.
                        if (dt.isValid() && dt.date().year() >= 1900) {
                            lxw_datetime x = toLxw(dt);
                            worksheet_write_datetime(sheet, r, col, &x,
                                                     c.kind == FieldKind::Date ? dateFormat : dateTimeFormat);
                        } else {
                            writeText(r, col, v.toString(), nullptr);
                        }
                        break;
                    }
                    case FieldKind::Blob: writeText(r, col, QStringLiteral("BLOB"), nullptr); break;
                    case FieldKind::Text:
                    case FieldKind::Memo: writeText(r, col, fieldText(c, v), nullptr); break;
                    }
                }
                ++result.rows;
                // every below 1 counts as 1, so the callback never divides by zero.
                if (progress.step && result.rows % std::max(1, progress.every) == 0) progress.step(result.rows, total);
                if (progress.stopRequested && progress.stopRequested()) {
                    // A stop ends the reading but not the export: the rows written so far are
                    // closed, renamed into place and reported with ok and stopped both true.
                    result.stopped = true;
                    break;
                }
            }
        } catch (const DbError &e) {
            // A database error abandons the workbook; the temporary file is removed on return.
            result.error = e.message();
            return result;
        }
        const QString error = book.close();
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    // The temporary file was private to its owner; the workbook gets an ordinary file's rights.
    QFile::setPermissions(tempName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, so the old file stays until this single
    // step.
    std::filesystem::rename(QFile::encodeName(tempName).toStdString(), QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        result.error = store::writeFailure(path, QString::fromLocal8Bit(ec.message().c_str()));
        return result;
    }
    // From here on the file has the target's name and must not be deleted with the temporary file
    // object.
    temp.setAutoRemove(false);
    result.ok = true;
    return result;
}

} // namespace reports

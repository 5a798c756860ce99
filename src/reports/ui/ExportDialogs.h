#pragma once
// The export windows: "HTML export" (a grid as an HTML table, opened or mailed after saving) and
// "Határolt szöveg export" (delimited text or an Excel workbook), the template export of the item
// list, and the row sources that turn a list window into what they read.
#include "reports/export/ExportSource.h"
#include "reports/export/HtmlExport.h"
#include "widgets/Dialog.h"

#include <QList>
#include <functional>
#include <memory>

class ListView;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

// The outside programs an export hands its file to; tests put recorders here.
struct ExportShell {
    std::function<void(const QString &file)> open;      // the program the desktop associates with it
    std::function<void(const QString &subject, const QString &text, const QString &file)> mail;
};
ExportShell &exportShell();

// The list's rows as the grid shows them: its columns, titles, display formats, alignment and
// widths, in the list's filter and order.
std::unique_ptr<reports::RowSource> gridRowSource(const ListView *list);
// Every field of the list's table (the grid's titles as labels where it shows the field), in the
// list's filter and order: the data set behind the list.
std::unique_ptr<reports::RowSource> tableRowSource(const ListView *list);

// "HTML export" for a grid. totals: field names separated by ';'.
void ExportGridHtml(QWidget *parent, reports::RowSource &source, const QString &title,
                    const QString &subtitle = {}, const QString &totals = {});
// "Határolt szöveg export". suggestedName may be empty (File001.csv in the documents folder).
// With a list, the list ends on its last exported row.
void ExportDelimited(QWidget *parent, reports::RowSource &source, const QString &suggestedName = {},
                     ListView *list = nullptr);
// Pours the rows into the template set; the error box "Forrás állomány nem található" when a
// template is missing, "Hiba: " + reason when writing fails. True when the output was written.
bool ExportTemplateHtml(reports::RowSource &source, const reports::TemplatePaths &paths);
// The main window's "Raktári készletek HTML exportja": the item list through the templates of the
// program folder's Html folder, then index.htm opened.
void ExportItemTemplates(const ListView *itemList);

class HtmlExportDialog : public MiraDialog {
    Q_OBJECT
public:
    HtmlExportDialog(reports::RowSource &source, const QString &title, const QString &subtitle,
                     const QString &totals, QWidget *parent = nullptr);

    // "OK": writes, opens when asked, remembers the folder, closes. False (window open) on failure.
    bool save();
    // "E-Mail": writes without opening and hands the file to the mail program; the window stays.
    bool mail();

private:
    QLineEdit *edPath;
    QToolButton *btnBrowse;
    QCheckBox *cbOpen;
    QPushButton *btnOk, *btnCancel, *btnMail;
    QProgressBar *progress;
    bool write();
    void browse();

    reports::RowSource &m_source;
    reports::GridHtmlRequest m_request;
};

class DelimitedExportDialog : public MiraDialog {
    Q_OBJECT
public:
    DelimitedExportDialog(reports::RowSource &source, const QString &suggestedName, QWidget *parent = nullptr);

    // "Export indítás". False when nothing was written (cancelled name, failure).
    bool runExport();
    void stop() { m_stop = true; }
    bool exporting() const { return m_exporting; }
    // Rows of the last export (the list is left there).
    int exportedRows() const { return m_rows; }
    // Told the rows of each finished export (a list moves to the last of them).
    std::function<void(int rows)> exported;

    // Delimiter and qualifier of the choices, in the order the groups show them.
    static QChar delimiterOf(int choice);
    static QString qualifierOf(int choice);

protected:
    void reject() override;

private:
    QButtonGroup *grpDelimiter, *grpQualifier;
    QListWidget *lstFields;
    QPushButton *btnAll, *btnNone;
    QLineEdit *edFile;
    QToolButton *btnBrowse;
    QCheckBox *cbFieldNames, *cbNoHeader, *cbMemo, *cbOpen;
    QProgressBar *progress;
    QPushButton *btnStart, *btnStop, *btnClose;
    void browse();
    void setAllTicked(bool on);
    QList<bool> ticked() const;

    reports::RowSource &m_source;
    bool m_stop = false;
    bool m_exporting = false;
    int m_rows = 0;
};

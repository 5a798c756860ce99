#pragma once
// The SQL window's editor: SQL highlighting (comments green, numbers blue, strings red, key words
// bold), a three-digit line-number gutter, the cursor's line on light blue, selections on grey.
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class SqlHighlighter : public QSyntaxHighlighter {
public:
    explicit SqlHighlighter(QTextDocument *doc);
    static QColor commentColour() { return QColor(0, 128, 0); }
    static QColor numberColour() { return QColor(0, 0, 255); }
    static QColor stringColour() { return QColor(255, 0, 0); }

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat m_comment, m_number, m_string, m_keyword;
};

class SqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SqlEditor(QWidget *parent = nullptr);
    static QColor currentLineColour() { return QColor(0xE1, 0xF0, 0xFF); }

    // The text to run: the selection when there is one, else all of it.
    QString statementText() const;
    int gutterWidth() const;
    void paintGutter(QPaintEvent *e);

protected:
    void resizeEvent(QResizeEvent *e) override;
    // The dialogs' focus shading is for edit boxes; the editor keeps its own colours.
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void applyColours();
    void updateGutter(const QRect &rect, int dy);
    void markCurrentLine();

    QWidget *m_gutter;
};

#include "sqlwindow/ui/SqlEditor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

namespace {

// Stored as the block state; Qt gives a block with no stored state -1, which highlightBlock reads
// as Plain.
enum BlockState { Plain = 0, InComment = 1, InString = 2 };

class Gutter : public QWidget {
public:
    explicit Gutter(SqlEditor *editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *e) override { m_editor->paintGutter(e); }

private:
    SqlEditor *m_editor;
};

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc)
{
    m_comment.setForeground(commentColour());
    m_comment.setFontItalic(true);
    m_number.setForeground(numberColour());
    m_string.setForeground(stringColour());
    m_keyword.setFontWeight(QFont::Bold);
}

void SqlHighlighter::highlightBlock(const QString &text)
{
    static const QRegularExpression keywords(QStringLiteral(
        "\\b(SELECT|FROM|WHERE|AND|OR|NOT|NULL|IS|IN|LIKE|BETWEEN|ORDER|GROUP|BY|HAVING|AS|ON|JOIN|LEFT|"
        "INNER|OUTER|CROSS|UNION|ALL|DISTINCT|INSERT|INTO|VALUES|UPDATE|SET|DELETE|CREATE|ALTER|DROP|TABLE|"
        "INDEX|VIEW|TRIGGER|BEGIN|END|COMMIT|ROLLBACK|CASE|WHEN|THEN|ELSE|LIMIT|OFFSET|ASC|DESC|WITH|"
        "EXISTS|COUNT|SUM|MIN|MAX|AVG|COALESCE|PRAGMA)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));

    // Key words and numbers first; strings and comments then paint over what lies inside them.
    for (auto it = keywords.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_keyword);
    }
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_number);
    }

    // A line that follows one ending inside a comment or string starts in that state.
    int state = previousBlockState() < 0 ? Plain : previousBlockState();
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (state == InComment) {
            const int end = int(text.indexOf(QLatin1String("*/"), i));
            const int stop = end < 0 ? n : end + 2;
            setFormat(i, stop - i, m_comment);
            i = stop;
            if (end >= 0) state = Plain;
        } else if (state == InString) {
            // A doubled quote '' reads as an end and a new start, which colours the same span.
            const int end = int(text.indexOf(u'\'', i));
            const int stop = end < 0 ? n : end + 1;
            setFormat(i, stop - i, m_string);
            i = stop;
            if (end >= 0) state = Plain;
        } else if (text.at(i) == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            setFormat(i, n - i, m_comment);
            i = n;
        } else if (text.at(i) == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            setFormat(i, 2, m_comment);
            i += 2;
            state = InComment;
        } else if (text.at(i) == u'\'') {
            setFormat(i, 1, m_string);
            ++i;
            state = InString;
        } else {
            ++i;
        }
    }
    // When the stored state differs from before, Qt highlights the next line again, which is how
    // an opened or closed comment spreads downwards.
    setCurrentBlockState(state);
}

SqlEditor::SqlEditor(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this))
{
    // The highlighter's parent is the document, which owns and deletes it.
    new SqlHighlighter(document());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    setFont(mono);
    applyColours();
    connect(this, &QPlainTextEdit::updateRequest, this, &SqlEditor::updateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SqlEditor::markCurrentLine);
    setViewportMargins(gutterWidth(), 0, 0, 0);
    markCurrentLine();
}

void SqlEditor::applyColours()
{
    QPalette p;
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, QColor(192, 192, 192));
    p.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(p);
}

void SqlEditor::focusInEvent(QFocusEvent *e)
{
    // The palette is set again when focus comes and goes, so the white base and grey selection
    // look the same either way.
    applyColours();
    QPlainTextEdit::focusInEvent(e);
}

void SqlEditor::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    applyColours();
}

QString SqlEditor::statementText() const
{
    const QTextCursor c = textCursor();
    // Without a selection the whole text is run.
    if (!c.hasSelection()) return toPlainText();
    QString s = c.selectedText();
    // selectedText marks line ends with U+2029 and U+2028; turning them into '\n' lets the
    // statement splitting and the "TABLE:" first-line reading see real lines.
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

int SqlEditor::gutterWidth() const
{
    // Three digits, and more once the text grows past 999 lines.
    const int digits = qMax(3, int(QString::number(blockCount()).size()));
    // For 120 lines this is 8 plus three digit widths; at 1000 lines it grows to four.
    return 8 + fontMetrics().horizontalAdvance(u'9') * digits;
}

void SqlEditor::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void SqlEditor::updateGutter(const QRect &rect, int dy)
{
    // On a scroll the gutter moves by dy; otherwise only the band that changed is repainted.
    if (dy) m_gutter->scroll(0, dy);
    else m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    // The line count may have gained a digit and widened the gutter; the margin is reset only when
    // it differs.
    if (viewportMargins().left() != gutterWidth()) setViewportMargins(gutterWidth(), 0, 0, 0);
}

void SqlEditor::paintGutter(QPaintEvent *e)
{
    QPainter painter(m_gutter);
    painter.fillRect(e->rect(), QColor(240, 240, 240));
    painter.setPen(Qt::gray);
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Walks from the first visible block until past the bottom of the area to paint, drawing
    // numbers only for visible blocks that reach into it.
    while (block.isValid() && top <= e->rect().bottom()) {
        if (block.isVisible() && bottom >= e->rect().top())
            painter.drawText(0, top, m_gutter->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void SqlEditor::markCurrentLine()
{
    // Setting this single extra selection replaces the previous mark; FullWidthSelection with a
    // cleared cursor colours the whole current line rather than a selected span.
    QTextEdit::ExtraSelection line;
    line.format.setBackground(currentLineColour());
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
}

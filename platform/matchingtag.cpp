/*
 * Two timed signals, caret moves and text edits, lead to one pass that rebuilds the highlight
 * layer from scratch. The pass first tests the caret's own line, and only if that looks like a tag
 * name does it pair the tags of the whole page and look for the pair holding the caret. The result
 * replaces the MatchingTag layer in EditorMarks, and an empty list clears it.
 */
#include "platform/matchingtag.h"

#include "markup/tagcheck.h"
#include "platform/editormarks.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_' || c == u'.';
}

// Whether position stands in the name of a tag, as far as its line tells: after "<" or "</" and name
// characters only.
bool inTagName(const QTextBlock &line, int position)
{
    const QString text = line.text();
    int i = position - line.position();
    int end = i;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    while (i > 0 && isNameCharacter(text[i - 1]))
        --i;
    if (i > 0 && text[i - 1] == u'/')
        --i;
    // With the caret at 3 in "</b>", i steps back over "b" to 2 and over the slash to 1, just
    // after "<".
    return i > 0 && text[i - 1] == u'<' && end > i;
}

QTextEdit::ExtraSelection markOf(QPlainTextEdit &editor, qsizetype from, qsizetype length)
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(editor.document());
    mark.cursor.setPosition(int(from));
    mark.cursor.setPosition(int(from + length), QTextCursor::KeepAnchor);
    QColor colour = editor.palette().color(QPalette::Highlight);
    colour.setAlpha(70);
    mark.format.setBackground(colour);
    return mark;
}

} // namespace

MatchingTag::MatchingTag(QPlainTextEdit &editor)
    : QObject(&editor)
    , m_editor(editor)
{
    m_pending.setSingleShot(true);
    // Reading the page takes a few milliseconds on a full one: not on every key of a burst.
    m_pending.setInterval(150);
    connect(&m_pending, &QTimer::timeout, this, &MatchingTag::mark);
    // Each signal restarts the wait, so mark() runs 150 ms after the last one.
    connect(&editor, &QPlainTextEdit::cursorPositionChanged, &m_pending, qOverload<>(&QTimer::start));
    connect(&editor, &QPlainTextEdit::textChanged, &m_pending, qOverload<>(&QTimer::start));
}

void MatchingTag::setOn(bool on)
{
    m_on = on;
    // Called directly, so switching off clears the marks without waiting for the timer.
    mark();
}

void MatchingTag::mark()
{
    EditorMarks *marks = EditorMarks::of(&m_editor);
    const QTextCursor caret = m_editor.textCursor();
    const int at = caret.position();
    if (!m_on || caret.hasSelection() || !inTagName(caret.block(), at)) {
        marks->set(EditorMarks::Layer::MatchingTag, {});
        return;
    }
    QList<QTextEdit::ExtraSelection> found;
    // Offsets in the plain text serve as document positions, since a line break is one character
    // in both.
    for (const TagCheck::Pair &pair : TagCheck::pairs(m_editor.document()->toPlainText())) {
        const qsizetype startName = pair.start + 1;
        // In "<b>x</b>" the names start at 1 and 6; a negative end means no partner, so endName is
        // then not used.
        const qsizetype endName = pair.end + 2;
        const bool inStart = at >= startName && at <= startName + pair.nameLength;
        const bool inEnd = pair.end >= 0 && at >= endName && at <= endName + pair.nameLength;
        if (!inStart && !inEnd)
            continue;
        found << markOf(m_editor, startName, pair.nameLength);
        if (pair.end >= 0)
            found << markOf(m_editor, endName, pair.nameLength);
        break;
    }
    marks->set(EditorMarks::Layer::MatchingTag, found);
}

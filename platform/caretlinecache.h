#pragma once

#include <QTextBlock>
#include <QTextCursor>

class QTextLayout;

// The caret's line keeps its glyphs from one layout to the next, while the memo has the keyboard.
// Qt otherwise shapes a line's text again each time it is drawn or the caret is placed in it:
// several times a key, and once for each colour in it; on a line of thousands of characters that is
// most of a key's time. Only the page typed on keeps them: a long line's glyphs are tens of
// kilobytes, too many to keep on every open page.
class CaretLineCache
{
public:
    // Called whenever the caret moves or the keyboard comes or goes (an invalid line: none kept): its
    // line keeps its glyphs, the line it left no longer does.
    void follow(const QTextBlock &caretLine);

private:
    // The caret's line as kept shaped, and a cursor at its start that follows it through edits.
    QTextLayout *m_shaped = nullptr;
    QTextCursor m_shapedAt;
};

// The long lines in view keep their glyphs while the memo has the keyboard, as the caret's line does: a
// long line is drawn in part from where its whole layout places the part, which shapes the whole line
// when it keeps no glyphs, on each paint that touches it (the caret's blinking touches the line above).
// A line leaves the set when it leaves the view or the memo the keyboard. Lines in view are few, so
// their glyphs are few too.
class LongLinesInView
{
public:
    // Keeps the glyphs of line, a long line being drawn in view.
    void keep(const QTextBlock &line);
    // Lets go the lines outside [first, last] by number, all of them when last < first; never the
    // caret's, which CaretLineCache keeps.
    void release(int first, int last, const QTextBlock &caretLine);
    bool isEmpty() const { return m_kept.isEmpty(); }

private:
    struct Kept
    {
        QTextLayout *layout;
        QTextCursor at;
    };
    QList<Kept> m_kept;
};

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

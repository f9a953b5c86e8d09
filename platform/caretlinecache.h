#pragma once

#include <QTextBlock>
#include <QTextCursor>

class QTextLayout;

// The caret's line keeps its glyphs from one layout to the next. Qt otherwise shapes a line's text
// again each time it is drawn or the caret is placed in it: several times a key, and once for each
// colour in it. A longer line would keep tens of kilobytes of glyphs on every open page.
class CaretLineCache
{
public:
    static constexpr int LongestShapedLine = 2000;

    // Called whenever the caret moves: its line keeps its glyphs, the line it left no longer does.
    void follow(const QTextBlock &caretLine);

private:
    // The caret's line as kept shaped, and a cursor at its start that follows it through edits.
    QTextLayout *m_shaped = nullptr;
    QTextCursor m_shapedAt;
};

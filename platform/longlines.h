#pragma once

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QRectF>

class QPainter;
class QTextBlock;

// Draws a long line of a memo that does not wrap only where it is in sight. Qt draws every glyph of a
// line each time any part of it is painted, thousands on a long line, for the few dozen that show:
// most of a key's time at its end. Here the part in sight, widened to the blanks around it, is laid
// out on its own and drawn where the whole line's layout puts it, with the line's colours and the
// selections over it. Cut at blanks, the part shapes exactly as within the line (no ligature or kerning
// pair spans a blank). Left to Qt: a line with right-to-left text (the order of its runs depends on the
// whole line), a part holding a tab (its width depends on where it stands in the line), and a line where
// an input method is composing text (which is in the layout, not in the line's text).
namespace LongLines {

// Whether the block is long enough to be drawn in part: one line of its layout, much wider than the
// view, in a left-to-right paragraph. Cheap: asked of each line a paint touches.
bool drawnInPart(const QTextBlock &block, qreal viewWidth);

// Draws the block's part inside clip (in the painter's coordinates), its layout placed at
// position, with the given selections (as QTextLayout::draw takes them). Returns false, drawing
// nothing, where the line holds right-to-left text or the part cannot be cut at blanks or holds a tab.
bool draw(QPainter &painter, const QTextBlock &block, const QPointF &position,
    const QList<QTextLayout::FormatRange> &selections, const QRectF &clip);

} // namespace LongLines

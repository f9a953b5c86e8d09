#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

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

// The parts last drawn, kept shaped, while the memo has the keyboard. Qt widens each update by a pixel,
// so a key's paint takes in the bottom rows of the line above the caret's too, whose part is the same
// as the last time it was drawn: shaping it again was half of drawing the parts. Kept by what the part
// shows (its text, colours and font), a part is found again whatever changed around it.
class Parts
{
public:
    // The part shaped for text with formats (relative to it), in the given font, option and width on
    // device: the one kept for the same, or a new one, kept in place of the one used longest ago.
    QTextLayout &shaped(const QString &text, const QList<QTextLayout::FormatRange> &formats,
        const QFont &font, const QTextOption &option, qreal width, QPaintDevice *device);
    void clear() { m_kept.clear(); }

private:
    // Enough for the lines in a view of long lines around the caret's: a paint of the whole view
    // shapes the rest again, as it would without them.
    static constexpr int Most = 16;
    struct Kept
    {
        std::unique_ptr<QTextLayout> layout;
        QList<QTextLayout::FormatRange> formats;
        QFont font;
        QTextOption option;
        qreal width;
        QPaintDevice *device;
    };
    // The most recently used last.
    std::vector<Kept> m_kept;
};

// Whether the block is long enough to be drawn in part: one line of its layout, much wider than the
// view, in a left-to-right paragraph. Cheap: asked of each line a paint touches.
bool drawnInPart(const QTextBlock &block, qreal viewWidth);

// Draws the block's part inside clip (in the painter's coordinates), its layout placed at
// position, with the given selections (as QTextLayout::draw takes them); the part is shaped anew, or
// taken from parts when given. Returns false, drawing nothing, where the line holds right-to-left
// text or the part cannot be cut at blanks or holds a tab.
bool draw(QPainter &painter, const QTextBlock &block, const QPointF &position,
    const QList<QTextLayout::FormatRange> &selections, const QRectF &clip, Parts *parts = nullptr);

} // namespace LongLines

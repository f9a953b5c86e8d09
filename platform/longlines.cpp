#include "platform/longlines.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Lines shorter than this are always left to Qt: drawing them whole costs little.
constexpr int ShortestDrawnInPart = 1000;
// How many times wider than the view a line must be to be drawn in part.
constexpr qreal ViewsWide = 2;
// How far past the part in sight a blank is looked for; a longer word leaves the line to Qt.
constexpr int LongestWord = 256;

bool isRightToLeft(char32_t character)
{
    switch (QChar::direction(character)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

bool holdsRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Nothing before Hebrew's block reads right to left.
        if (c.unicode() < 0x0590)
            continue;
        char32_t character = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(c, text[++i]);
        if (isRightToLeft(character))
            return true;
    }
    return false;
}

// The ranges over [from, to) of the line, moved to start at from. Where the part ends the line, those
// that reach past its end keep doing so: a selection shows its line break there.
QList<QTextLayout::FormatRange> within(
    const QList<QTextLayout::FormatRange> &ranges, int from, int to, bool endsTheLine)
{
    QList<QTextLayout::FormatRange> out;
    for (const QTextLayout::FormatRange &range : ranges) {
        const int start = std::max(range.start, from);
        int end = range.start + range.length;
        if (!endsTheLine)
            end = std::min(end, to);
        if (end > start)
            out.append({ start - from, end - start, range.format });
    }
    return out;
}

} // namespace

namespace LongLines {

bool drawnInPart(const QTextBlock &block, qreal viewWidth)
{
    if (block.length() < ShortestDrawnInPart)
        return false;
    const QTextLayout *layout = block.layout();
    // Text being composed by an input method stands in the layout, not in the block's text.
    if (layout->lineCount() != 1 || layout->textOption().textDirection() == Qt::RightToLeft
        || !layout->preeditAreaText().isEmpty())
        return false;
    return layout->lineAt(0).naturalTextWidth() > ViewsWide * viewWidth;
}

bool draw(QPainter &painter, const QTextBlock &block, const QPointF &position,
    const QList<QTextLayout::FormatRange> &selections, const QRectF &clip)
{
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineAt(0);
    const QString text = block.text();
    if (holdsRightToLeft(text))
        return false;
    // The line's own coordinates, in which it converts between places and characters.
    const qreal origin = position.x() + layout->position().x();
    int from = std::max(0, line.xToCursor(clip.left() - origin, QTextLine::CursorOnCharacter));
    int to
        = std::min(int(text.size()), line.xToCursor(clip.right() - origin, QTextLine::CursorOnCharacter) + 1);
    // Widened to a blank on either side (the part starts with it, and ends before one), or to the
    // line's ends.
    const int nearest = from - LongestWord;
    while (from > 0 && from > nearest && !text[from].isSpace())
        --from;
    const int farthest = to + LongestWord;
    while (to < text.size() && to < farthest && !text[to].isSpace())
        ++to;
    if ((from > 0 && !text[from].isSpace()) || (to < text.size() && !text[to].isSpace()))
        return false;
    const QString part = text.mid(from, to - from);
    // A tab's width depends on where it stands from the line's start.
    if (part.contains(QLatin1Char('\t')))
        return false;
    const bool endsTheLine = to == text.size();

    QTextLayout partLayout(
        part, block.document()->defaultFont(), block.document()->documentLayout()->paintDevice());
    QTextOption option = layout->textOption();
    option.setWrapMode(QTextOption::NoWrap);
    partLayout.setTextOption(option);
    partLayout.setFormats(within(layout->formats(), from, to, false));
    partLayout.beginLayout();
    QTextLine partLine = partLayout.createLine();
    partLine.setLineWidth(line.width());
    partLayout.endLayout();
    // Where the whole line puts its first character, on the whole line's baseline.
    partLayout.setPosition(layout->position());
    partLine.setPosition(QPointF(line.cursorToX(from), line.y() + line.ascent() - partLine.ascent()));
    partLayout.draw(&painter, position, within(selections, from, to, endsTheLine), clip);
    // Placing the part shaped the whole line. Qt keeps a line's glyphs only while it draws it (or
    // while the line asks to keep them); a draw of nothing lets them go, as Qt's own draw does.
    if (!layout->cacheEnabled())
        layout->draw(&painter, position, {}, QRectF(0, -1e9, 1, 1));
    return true;
}

} // namespace LongLines

#pragma once

#include <QPlainTextDocumentLayout>
#include <QRectF>
#include <QTextBlock>

// The memo's layout: Qt's plain text layout, told which line a key changed. Qt's takes the removed and
// added characters together as the changed range, so when the line a key changed is coloured again
// (which marks the whole line changed) the range reaches into the lines below, and every key paints
// the whole view again instead of the line. The characters added are the range in the text as it is.
class PageLayout : public QPlainTextDocumentLayout
{
public:
    explicit PageLayout(QTextDocument *document);

    // Set by the memo around an edit of its own that neither takes out nor puts in a line break. Only
    // then are the lines what they were: an edit that replaces a line and its break by a break, or its
    // undo, also leaves as many lines, but makes new ones that Qt must see to lay out.
    bool editWithinLine = false;

    // Called before such an edit with its line. Qt compares the line's size after the edit with the
    // size its old layout gives; the tag colours clear that layout before Qt looks, and Qt would lay
    // the line out twice, once only to measure what it was.
    void rememberLine(const QTextBlock &block);
    void forgetLine() { m_lineBefore = QTextBlock(); }

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The view's width, told by the memo. A page wider than its view is as wide as its longest line
    // rounded up to a step, and half a view more. Qt brings a caret that leaves the view back to
    // mid-view, but at the end of the longest line the scroll bar's end held it at the edge: each key
    // there scrolled the view by a character and repainted it all, and widened the page, repainting the
    // scroll bar. With the room the view moves once in half a view of typing, as in other editors, and
    // the scroll bar once in a step.
    void setViewWidth(qreal width) { m_viewWidth = width; }
    static constexpr qreal WidthStep = 256;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // An edit that stays within one line, as Qt tells whether it does: its line and its range.
    void noteChange(int from, int removed, int added);

    struct Change
    {
        QTextBlock line;
        int from = 0;
        int removed = 0;
        int added = 0;
    } m_change;
    int m_blocks;
    // The line an edit within a line is in, and its size before the edit.
    mutable QTextBlock m_lineBefore;
    QRectF m_rectBefore;
    qreal m_viewWidth = 0;
};

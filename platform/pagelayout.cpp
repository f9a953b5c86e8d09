#include "platform/pagelayout.h"

#include <QTextDocument>
#include <QTextLayout>

PageLayout::PageLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , m_blocks(document->blockCount())
{
}

void PageLayout::rememberLine(const QTextBlock &block)
{
    m_rectBefore = blockBoundingRect(block);
    m_lineBefore = block;
}

QRectF PageLayout::blockBoundingRect(const QTextBlock &block) const
{
    // Asked for often: the cheap tests first.
    if (m_lineBefore.isValid() && block == m_lineBefore && block.layout()->lineCount() == 0) {
        m_lineBefore = QTextBlock();
        return m_rectBefore;
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PageLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    // A line marked changed as a whole with its text as it was (colouring the page marks each line
    // so) is left as Qt has it: the line is laid out when next shown, not at once.
    if (editWithinLine && doc->blockCount() == m_blocks && charsRemoved > 0 && charsAdded > 0
        && charsRemoved != charsAdded && doc->findBlock(from) == doc->findBlock(from + charsAdded - 1))
        charsRemoved = 0;
    m_blocks = doc->blockCount();
    if (!editWithinLine)
        m_lineBefore = QTextBlock();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_lineBefore = QTextBlock();
}

#include "platform/caretlinecache.h"

#include <QTextLayout>

void CaretLineCache::follow(const QTextBlock &caretLine)
{
    QTextLayout *wanted = caretLine.isValid() ? caretLine.layout() : nullptr;
    if (wanted == m_shaped)
        return;
    if (m_shaped) {
        // Since it was kept, the line may have been split (its first part keeps its layout) or
        // joined to the one before (its layout may be gone): a cursor at its start finds it.
        const QTextBlock at = m_shapedAt.block();
        for (const QTextBlock &line : { at, at.previous() }) {
            if (line.isValid() && line.layout() == m_shaped) {
                m_shaped->setCacheEnabled(false);
                break;
            }
        }
    }
    m_shaped = wanted;
    if (wanted) {
        wanted->setCacheEnabled(true);
        m_shapedAt = QTextCursor(caretLine);
    }
}

void LongLinesInView::keep(const QTextBlock &line)
{
    QTextLayout *layout = line.layout();
    if (layout->cacheEnabled())
        return;
    layout->setCacheEnabled(true);
    m_kept.append({ layout, QTextCursor(line) });
}

void LongLinesInView::release(int first, int last, const QTextBlock &caretLine)
{
    m_kept.removeIf([&](const Kept &kept) {
        const QTextBlock line = kept.at.block();
        // An edit may have taken the line out, or joined it to another: its layout is found only
        // where it still stands.
        if (!line.isValid() || line.layout() != kept.layout)
            return true;
        if (line.blockNumber() >= first && line.blockNumber() <= last)
            return false;
        if (line != caretLine)
            kept.layout->setCacheEnabled(false);
        return true;
    });
}

/*
 * Adds half the viewport's width to each new horizontal range: a maximum of 300 in a view 800 wide
 * becomes 700.
 */
#include "platform/scrollroom.h"

#include <QPlainTextEdit>
#include <QScrollBar>

ScrollRoom::ScrollRoom(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
    connect(editor->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollRoom::widen);
}

void ScrollRoom::widen(int minimum, int maximum)
{
    // A page narrower than its view keeps no scroll bar.
    if (maximum <= minimum || m_widening)
        return;
    // setRange emits rangeChanged, which re-enters this method.
    m_widening = true;
    m_editor->horizontalScrollBar()->setRange(minimum, maximum + m_editor->viewport()->width() / 2);
    m_widening = false;
}

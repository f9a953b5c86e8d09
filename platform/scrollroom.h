#pragma once

#include <QObject>

class QPlainTextEdit;

// Room to scroll past the end of a page's longest line, half a view wide, once the page is wider than
// its view. Qt brings a caret that leaves the view back to mid-view, but at the end of the longest
// line the scroll bar's end held it at the edge: each key typed there scrolled the view by one
// character and repainted all of it. With the room, the view moves once every half a view of typing,
// as in other editors.
class ScrollRoom : public QObject
{
    Q_OBJECT

public:
    explicit ScrollRoom(QPlainTextEdit *editor);

private:
    void widen(int minimum, int maximum);

    QPlainTextEdit *m_editor;
    // Set while the range is being widened: Qt's own range is widened, not this one again.
    bool m_widening = false;
};

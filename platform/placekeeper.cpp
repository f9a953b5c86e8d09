/*
 * Stores the caret and scroll positions in an item on the document's undo stack. When an undo or
 * redo runs that item, it only notes the place and starts a zero timer; settle, called directly or
 * by that timer, then moves the caret and the scroll bars.
 */
#include "platform/placekeeper.h"

#include <QAbstractUndoItem>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>

namespace {

class KeptPlace : public QAbstractUndoItem
{
public:
    KeptPlace(PlaceKeeper *keeper, const PlaceKeeper::Place &place)
        : m_keeper(keeper)
        , m_place(place)
    {
    }
    void undo() override { ask(); }
    void redo() override { ask(); }

private:
    void ask()
    {
        if (m_keeper)
            m_keeper->expect(m_place);
    }

    // The document owns this item and may outlive the keeper; the pointer then reads null and the
    // request is dropped.
    QPointer<PlaceKeeper> m_keeper;
    PlaceKeeper::Place m_place;
};

} // namespace

PlaceKeeper::PlaceKeeper(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
    m_later.setSingleShot(true);
    m_later.setInterval(0);
    connect(&m_later, &QTimer::timeout, this, &PlaceKeeper::settle);
}

PlaceKeeper *PlaceKeeper::of(QPlainTextEdit *editor)
{
    if (auto *keeper = editor->findChild<PlaceKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        return keeper;
    return new PlaceKeeper(editor);
}

void PlaceKeeper::keep()
{
    const QTextCursor caret = m_editor->textCursor();
    m_editor->document()->appendUndoItem(new KeptPlace(this,
        { caret.anchor(), caret.position(), m_editor->horizontalScrollBar()->value(),
            m_editor->verticalScrollBar()->value() }));
}

void PlaceKeeper::expect(const Place &place)
{
    // A newer request replaces one not yet settled.
    m_pending = place;
    m_later.start();
}

void PlaceKeeper::settle()
{
    if (!m_pending)
        return;
    const Place place = *m_pending;
    m_pending.reset();
    m_later.stop();
    // The count includes the final paragraph separator: with 5 characters it is 6, end is 5, and a
    // kept position of 12 becomes 5.
    const int end = m_editor->document()->characterCount() - 1;
    QTextCursor caret(m_editor->document());
    caret.setPosition(qBound(0, place.anchor, end));
    caret.setPosition(qBound(0, place.position, end), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(caret);
    // Set after the cursor, since setTextCursor may itself scroll.
    m_editor->horizontalScrollBar()->setValue(place.horizontal);
    m_editor->verticalScrollBar()->setValue(place.vertical);
}

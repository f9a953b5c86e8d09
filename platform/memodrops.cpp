#include "platform/memodrops.h"

#include "platform/inputfunnel.h"
#include "platform/memodocument.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

MemoDrops::MemoDrops(QPlainTextEdit &editor, const MemoDocument &page, const InputFunnel &funnel)
    : m_editor(editor)
    , m_page(page)
    , m_funnel(funnel)
{
}

QStringList MemoDrops::droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
    }
    return files;
}

void MemoDrops::acceptFiles(QDragMoveEvent *event)
{
    // A file manager's drag also carries the file's URL as text, which must not go in.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

bool MemoDrops::drop(QDropEvent *event, const std::function<void()> &endQtDrag)
{
    const QMimeData *data = event->mimeData();
    if (const QStringList files = droppedFiles(data); !files.isEmpty()) {
        const int position = m_editor.cursorForPosition(event->position().toPoint()).position();
        event->acceptProposedAction();
        endQtDrag();
        emit filesDropped(files, position);
        return false;
    }
    if (!m_editor.isReadOnly() && data && data->hasText()) {
        // Text moved within the memo leaves its old place first.
        const bool movedHere
            = event->dropAction() == Qt::MoveAction && event->source() == m_editor.viewport();
        const int removed = movedHere ? m_page.cursorFileLength(m_editor.textCursor()) : 0;
        if (!m_funnel.admits(removed, m_page.rules().fileLength(m_page.rules().toMemoText(data->text())))) {
            // Not accepted, so a source that moves the text keeps it; the caret stays where it was.
            event->ignore();
            endQtDrag();
            return false;
        }
    }
    return true;
}

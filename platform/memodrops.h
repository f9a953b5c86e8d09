#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class InputFunnel;
class MemoDocument;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QPlainTextEdit;

// What is dropped on the page memo: files go to the window that holds it, never in as text; text
// goes in through Qt's drop only if the page can take it.
class MemoDrops : public QObject
{
    Q_OBJECT

public:
    MemoDrops(QPlainTextEdit &editor, const MemoDocument &page, const InputFunnel &funnel);

    // The files a drop carries: those of its URLs that name local files.
    static QStringList droppedFiles(const QMimeData *data);

    // After Qt's own answer to a drag entering or moving over the memo: a drag of files is taken.
    static void acceptFiles(QDragMoveEvent *event);
    // True when Qt's own drop is to take the drop. Otherwise the drop has gone out as files or been
    // refused with a beep, and endQtDrag has ended Qt's drag.
    bool drop(QDropEvent *event, const std::function<void()> &endQtDrag);

signals:
    // Files were dropped on the page at documentPosition.
    void filesDropped(const QStringList &paths, int documentPosition);

private:
    QPlainTextEdit &m_editor;
    const MemoDocument &m_page;
    const InputFunnel &m_funnel;
};

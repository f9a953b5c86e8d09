#pragma once

#include <QObject>
#include <QTimer>

class QPlainTextEdit;

// Marks the tag whose name the caret is in and its partner, paired as the tag check pairs them, on
// whatever lines they stand. The page is read once the keys of a burst are in, never for each key.
class MatchingTag : public QObject
{
    Q_OBJECT

public:
    explicit MatchingTag(QPlainTextEdit &editor);

private:
    void mark();

    QPlainTextEdit &m_editor;
    QTimer m_pending;
};

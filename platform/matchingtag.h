#pragma once

#include <QObject>
#include <QTimer>

class QPlainTextEdit;

// Marks the tag whose name the caret is in and its partner, paired as the tag check pairs them, on
// whatever lines they stand. The page is read once the caret rests, never for each key of a burst.
class MatchingTag : public QObject
{
    Q_OBJECT

public:
    explicit MatchingTag(QPlainTextEdit &editor);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    void mark();

    QPlainTextEdit &m_editor;
    QTimer m_pending;
    bool m_on = true;
};

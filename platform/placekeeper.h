#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

class QPlainTextEdit;

// Keeps an editor's caret and view where they were around an edit of many places (Replace all):
// undoing or redoing the edit puts them back there, where Qt would put the caret at the first place
// changed and scroll to it.
class PlaceKeeper : public QObject
{
    Q_OBJECT

public:
    // The keeper of editor, made the first time it is asked for; owned by the editor.
    static PlaceKeeper *of(QPlainTextEdit *editor);

    // Puts the place as it is now on the undo stack, in the edit block begun: undoing or redoing that
    // block brings it back.
    void keep();
    // Brings back a place that an undo or redo just asked for. The memo calls it once its key is
    // done; otherwise it comes once the event that undid is.
    void settle();

    struct Place
    {
        int anchor;
        int position;
        int horizontal;
        int vertical;
    };
    // The undo stack asks for a place.
    void expect(const Place &place);

private:
    explicit PlaceKeeper(QPlainTextEdit *editor);

    QPlainTextEdit *m_editor;
    std::optional<Place> m_pending;
    QTimer m_later;
};

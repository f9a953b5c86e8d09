#pragma once

#include "markup/textsearch.h"
#include "ui_FindReplaceDialog.h"

#include <QDialog>

class MdiFrame;
class PageWindow;

// The frame's find and replace dialog: one for the frame, shown without blocking, acting on the
// page that is active when a button is pressed. It keeps what was sought, so Find next and Find
// previous go on from the page's menu after it has closed. It says how a search went in its
// status line, never in a message box.
class FindReplaceDialog : public QDialog, public Ui_FindReplaceDialog
{
    Q_OBJECT

public:
    // The frame's dialog, made the first time it is asked for; the frame owns it.
    static FindReplaceDialog *of(MdiFrame *frame);
    ~FindReplaceDialog() override;

    enum class Mode { Find, Replace };
    // Shows the dialog in front with the keys in its find field, filled with seed unless it is
    // empty; Replace also shows the replacement and its buttons.
    void showFor(Mode mode, const QString &seed);
    Mode mode() const { return m_mode; }

    // The next (previous) match on the active page. With nothing to find yet, the dialog shows
    // for it instead.
    void findNext();
    void findPrevious();

    // The buttons.
    void findNextPressed();
    void findPreviousPressed();
    void replacePressed();
    void replaceAllPressed();
    void closePressed();

protected:
    // Closing, by its button, Esc or the close box, gives the keys back to the frame's page.
    void done(int result) override;

private:
    explicit FindReplaceDialog(MdiFrame *frame);

    PageWindow *activePage() const;
    TextSearch::Query query() const;
    void find(TextSearch::Direction direction);
    // Says in the status line how a search went; with the dialog hidden, a search that found
    // nothing beeps.
    void report(const TextSearch::Match &match, TextSearch::Direction direction);
    void updateButtons();

    MdiFrame *m_frame;
    QMetaObject::Connection m_followsPages;
    Mode m_mode = Mode::Find;
};

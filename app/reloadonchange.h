#pragma once

#include "pageformat/pagefile.h"

#include <QHash>
#include <QObject>

class MainFrame;
class PageWindow;

// When the main frame becomes active again, asks about each open page whose file another program
// changed meanwhile (the test Save makes): Yes reads it again as Open does, No keeps the page and
// asks no more until the file changes again. A file that was removed is said once.
class ReloadOnChange : public QObject
{
    Q_OBJECT

public:
    explicit ReloadOnChange(MainFrame *frame);

    // What the frame's activation runs.
    void checkPages();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Seen
    {
        // The file's version when the user said No; not known when nothing was declined.
        PageFile::FileVersion declined;
        bool removalSaid = false;
    };
    void check(PageWindow *page, Seen &seen);

    MainFrame *m_frame;
    QHash<const PageWindow *, Seen> m_seen;
    bool m_checking = false;
};

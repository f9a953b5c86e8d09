#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class MainFrame;
class PageWindow;
class QAction;
class QKeySequence;

// The frame's page commands: the Page, Insert, Text and Options menus' items, each applied to the
// active page. The menus are in the bar and their items enabled only while a page is active, so
// that with none their keys do nothing; the check marks (Word Wrap, Encoding) show the active
// page's own state, and Colour tags the choice every page follows.
class PageCommands : public QObject
{
    Q_OBJECT

public:
    explicit PageCommands(MainFrame *frame);

    // The keys of every page command: the page's editor leaves them to the frame.
    QList<QKeySequence> shortcuts() const;

private:
    // Connects an item to a command of the active page.
    template <typename Command> void bind(QAction *action, Command command);
    void follow(PageWindow *page);
    void showEncoding();
    void showLineBreak();
    void setTagColours(bool on);

    MainFrame *m_frame;
    QList<QAction *> m_actions;
    QPointer<PageWindow> m_page;
};

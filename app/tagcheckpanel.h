#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class MainFrame;
class QDockWidget;
class QListWidget;
class QListWidgetItem;
class PageWindow;

// The frame's tag check: Options, Check tags of the active page lists in the dock, each with its line
// and column as the status bar counts them, what TagCheck finds: first a charset the page needs and
// does not declare, then the tags that do not pair up as browsers read them. A click or Enter on one
// puts the page's caret there.
// The list is made each time the command runs; another page becoming active empties it, as its lines
// are that page's.
class TagCheckPanel : public QObject
{
    Q_OBJECT

public:
    explicit TagCheckPanel(MainFrame *frame);

    // The dock and its list, made the first time they are asked for: the command's first run.
    QDockWidget *dock();
    QListWidget *list();

    // Whether the dock is shown.
    bool isShown() const;

    // Options, Check tags: the active page's list, made afresh, in the shown dock.
    void checkTags();

    // What the list shows of a page with nothing to report.
    static QString cleanText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Another page's lines: the list of the last one goes.
    void follow(PageWindow *page);
    void goTo(QListWidgetItem *item);
    void backToPage();

    void makeDock();

    MainFrame *m_frame;
    QDockWidget *m_dock = nullptr;
    QListWidget *m_list = nullptr;
    // The last of the frame's own widgets that Tab goes to: the list goes after it in the order Tab
    // follows, before the page windows, as it did when the frame made it with the rest.
    QPointer<QWidget> m_tabAfter;
    QPointer<PageWindow> m_page;
};

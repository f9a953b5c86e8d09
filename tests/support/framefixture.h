#pragma once

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "support/scripteddialogs.h"
#include "wizard/pagewizard.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTest>

// The frame's commands, aimed at page: it becomes the active page first, as a click on it makes it.
inline MainFrame *commandsFor(PageWindow *page)
{
    auto *frame = qobject_cast<MainFrame *>(page->frame());
    frame->clientArea()->setActiveSubWindow(page->subWindow());
    return frame;
}

// A shown main frame for one test; destroyed without any questions afterwards.
class FrameFixture
{
public:
    MainFrame *frame = nullptr;

    bool start()
    {
        frame = new MainFrame;
        frame->show();
        return QTest::qWaitForWindowExposed(frame);
    }

    // A frame as a user first meets it: nothing remembered, a usual size, the active window.
    bool startAfresh()
    {
        QSettings().clear();
        if (!start())
            return false;
        frame->resize(1000, 700);
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }

    void stop()
    {
        delete frame;
        frame = nullptr;
    }

    PageWindow *active() const { return qobject_cast<PageWindow *>(frame->activeChild()); }

    // Open document windows, most recently active first.
    QList<PageWindow *> pages() const
    {
        QList<PageWindow *> result;
        for (MdiChild *child : frame->children())
            result << qobject_cast<PageWindow *>(child);
        return result;
    }

    PageWindow *newPage()
    {
        frame->newAction->trigger();
        return active();
    }

    // The page window File, Open makes of path, its file dialog answered.
    PageWindow *openPage(const QString &path)
    {
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        frame->openAction->trigger();
        return active();
    }

    // The page wizard a press of the speed button makes; with active, also the active window, as
    // the user has it in front. Null when no new one came, or it did not become active.
    PageWizard *newWizard(bool active = true)
    {
        const QList<PageWizard *> before = frame->findChildren<PageWizard *>();
        frame->wizardButton->click();
        PageWizard *made = nullptr;
        for (PageWizard *w : frame->findChildren<PageWizard *>()) {
            if (!before.contains(w))
                made = w;
        }
        if (!made || !active)
            return made;
        made->activateWindow();
        if (!QTest::qWaitForWindowActive(made)
            || !QTest::qWaitFor([made] { return QApplication::activeWindow() == made; }))
            return nullptr;
        return made;
    }
};

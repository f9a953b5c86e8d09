#pragma once

#include "app/thoofd.h"
#include "document/tsub.h"
#include "support/scripteddialogs.h"
#include "wizard/ttabbednotebookdlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// A shown main frame for one test; destroyed without any questions afterwards.
class FrameFixture
{
public:
    Thoofd *frame = nullptr;

    bool start()
    {
        frame = new Thoofd;
        frame->show();
        return QTest::qWaitForWindowExposed(frame);
    }

    void stop()
    {
        delete frame;
        frame = nullptr;
    }

    TSub *active() const { return qobject_cast<TSub *>(frame->activeChild()); }

    // Open document windows, most recently active first.
    QList<TSub *> pages() const
    {
        QList<TSub *> result;
        for (MdiChild *child : frame->children())
            result << qobject_cast<TSub *>(child);
        return result;
    }

    TSub *newPage()
    {
        frame->Nieuw1->trigger();
        return active();
    }

    // The page window File, Open makes of path, its file dialog answered.
    TSub *openPage(const QString &path)
    {
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        frame->Openen1->trigger();
        return active();
    }

    // The page wizard a press of the speed button makes; with active, also the active window, as
    // the user has it in front. Null when no new one came, or it did not become active.
    TTabbedNotebookDlg *newWizard(bool active = true)
    {
        const QList<TTabbedNotebookDlg *> before = frame->findChildren<TTabbedNotebookDlg *>();
        frame->SpeedButton4->click();
        TTabbedNotebookDlg *made = nullptr;
        for (TTabbedNotebookDlg *w : frame->findChildren<TTabbedNotebookDlg *>()) {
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

#pragma once

#include "app/thoofd.h"
#include "document/tsub.h"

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
};

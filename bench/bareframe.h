#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

// The bare toolkit's frame that Corvane's is measured against: a main window with an MDI area, a
// menu bar and a tool bar, and nothing of Corvane's.
class BareFrame : public QMainWindow
{
public:
    BareFrame()
    {
        setWindowTitle(QStringLiteral("Bare"));
        area = new QMdiArea;
        setCentralWidget(area);
        QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
        for (const char *item : { "&New", "&Open", "E&xit" })
            file->addAction(QString::fromLatin1(item));
        QMenu *window = menuBar()->addMenu(QStringLiteral("&Window"));
        for (const char *item : { "&Cascade", "&Tile" })
            window->addAction(QString::fromLatin1(item));
        menuBar()->addMenu(QStringLiteral("&?"))->addAction(QStringLiteral("&About"));
        QToolBar *bar = addToolBar(QStringLiteral("Speed bar"));
        for (const char *item : { "Open", "New", "Wizard" })
            bar->addAction(QString::fromLatin1(item));
    }

    QMdiArea *area = nullptr;
};

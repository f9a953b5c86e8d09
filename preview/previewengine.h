#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QWidget;

// What renders the preview dock's page: the view the dock shows and how a page reaches it. Qt's rich
// text does it in this library (RichTextEngine); a browser engine does it in a plugin of the program's
// own (preview/webengine/), loaded the first time the preview is shown. Header only, with no signals,
// so that the plugin needs nothing of the program but this file.
class PreviewEngine
{
public:
    virtual ~PreviewEngine() = default;

    // The engine's view, made with the engine and owned by it.
    virtual QWidget *view() = 0;

    // Shows the page's text. Relative names are taken from the folder (an address ending in '/'); the
    // page's own file is named in it, empty for a page without a name.
    virtual void show(const QString &page, const QUrl &folder, const QString &fileName) = 0;
    // Shows nothing.
    virtual void clear() = 0;
    // Scrolls so that the share of the page's scroll range (0 its top, 1 its end) is at the top of
    // the view, now and for every page shown after, until it is scrolled again.
    virtual void scrollTo(double share) = 0;

    // Runs a script in the page shown and calls back with what it gives (an invalid value where the
    // engine runs no scripts); for the tests and the benchmark, which look at the page's layout.
    virtual void runScript(const QString &script, std::function<void(const QVariant &)> done) = 0;

    // Called with the absolute address of every link that leaves the page, clicked or followed by a
    // script; a link to a place in the page itself scrolls there without it.
    std::function<void(const QUrl &)> linkFollowed;
    // Called when a page that show() was given is on screen.
    std::function<void()> pageShown;
};

// What a preview plugin's root object implements.
class PreviewEngineFactory
{
public:
    virtual ~PreviewEngineFactory() = default;
    // A new engine whose view has the parent; the caller owns it. Null, with why in why, when the
    // engine cannot start here.
    virtual PreviewEngine *makeEngine(QWidget *parent, QString *why) = 0;
};

#define PreviewEngineFactory_iid "org.example.corvane.PreviewEngineFactory/1"
Q_DECLARE_INTERFACE(PreviewEngineFactory, PreviewEngineFactory_iid)

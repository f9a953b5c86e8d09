#pragma once

#include <QUrl>

// Opens addresses in the desktop's default web browser. Everything the program opens there goes
// through the handler in force, so a test puts its own in place and no browser ever starts.
class WebBrowser
{
public:
    virtual ~WebBrowser() = default;

    // Opens the address; throws Error when the desktop has no browser to open it in.
    virtual void open(const QUrl &address) = 0;

    // The handler in force: the desktop's browser unless a test installed another.
    static WebBrowser &current();
    // Installs a handler (not owned) and returns the one it replaces; nullptr brings back the
    // desktop's browser.
    static WebBrowser *install(WebBrowser *browser);
};

// The desktop's web browser: the program the desktop opens https links with (the handler of
// x-scheme-handler/https), started through GIO, which reads the same associations (mimeapps.list)
// and desktop entries as the desktop. A file of a page is handed to it as well: the handler of
// text/html files may be an editor, this program among them.
class DesktopBrowser : public WebBrowser
{
public:
    void open(const QUrl &address) override;
};

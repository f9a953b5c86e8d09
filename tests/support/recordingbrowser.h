#pragma once

#include "platform/webbrowser.h"

#include <QList>
#include <QTest>

// Keeps every address the program opens in the web browser, in order, and starts none.
class RecordingBrowser : public WebBrowser
{
public:
    RecordingBrowser()
        : m_previous(WebBrowser::install(this))
    {
    }
    ~RecordingBrowser() override { WebBrowser::install(m_previous); }
    RecordingBrowser(const RecordingBrowser &) = delete;
    RecordingBrowser &operator=(const RecordingBrowser &) = delete;

    void open(const QUrl &address) override { opened << address; }

    QList<QUrl> opened;

private:
    WebBrowser *m_previous;
};

// What the tests have in force while none records: an address opened fails the test, and no browser
// starts.
class NoBrowserInTests : public WebBrowser
{
public:
    void open(const QUrl &address) override
    {
        QTest::qFail(
            qPrintable(QStringLiteral("the web browser was asked to open %1 with no RecordingBrowser")
                           .arg(address.toString())),
            __FILE__, __LINE__);
    }
};

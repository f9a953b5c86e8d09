#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves the page to the engine under an address of the program's own scheme whose path is the
// page's file (or, for a page without a name, the folder it is previewed from), so that a page of
// any size reaches it (setHtml takes at most 2 MB) and its relative names lead into its folder.
// Those other names are served from the files they name: regular files only, up to a bound.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static constexpr qint64 MostBytes = 256 * 1024 * 1024;

    static QByteArray scheme();
    // Tells the engine about the scheme; before anything of the engine is made.
    static void registerScheme();

    // The address the page is served at.
    static QUrl pageAddress(const QUrl &folder, const QString &fileName);
    // The file address a link to an address of the scheme is to; others as they are.
    static QUrl fileAddress(const QUrl &address);

    explicit PageSchemeHandler(QObject *parent);

    // The page served at the address from now on.
    void setPage(const QUrl &address, const QByteArray &page);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QUrl m_address;
    QByteArray m_page;
};

/*
 * Answers the engine's requests for one private scheme: the previewed page comes from memory,
 * other paths from local files. The scheme must be registered before the engine starts; after that
 * a caller builds an address with pageAddress(), hands it to setPage() with the page's bytes, and
 * loads it. requestStarted() matches requests against that stored address, and fileAddress() turns
 * a followed link back into a file address.
 */
#include "preview/webengine/pageschemehandler.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray PageSchemeHandler::scheme()
{
    return QByteArrayLiteral("corvane-page");
}

void PageSchemeHandler::registerScheme()
{
    // Registration happens once per process, while a caller may come here for every engine it
    // makes.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme page(scheme());
    page.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // As a file is: it may use the page's files, and the web.
    page.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed
        | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(page);
}

QUrl PageSchemeHandler::pageAddress(const QUrl &folder, const QString &fileName)
{
    QUrl address;
    address.setScheme(QString::fromLatin1(scheme()));
    // Joined with nothing between, so the folder has to end in a slash: "/a/" and "b.html" give
    // "/a/b.html", and an empty name leaves "/a/".
    address.setPath(folder.toLocalFile() + fileName);
    return address;
}

QUrl PageSchemeHandler::fileAddress(const QUrl &address)
{
    if (address.scheme() != QString::fromLatin1(scheme()))
        return address;
    QUrl file = QUrl::fromLocalFile(address.path());
    file.setQuery(address.query());
    file.setFragment(address.fragment());
    return file;
}

PageSchemeHandler::PageSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void PageSchemeHandler::setPage(const QUrl &address, const QByteArray &page)
{
    m_address = address;
    m_page = page;
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Compared as paths, decoded: the engine writes an address's characters in its own way.
    const QUrl asked = job->requestUrl();
    if (!m_address.isEmpty() && asked.path() == m_address.path()) {
        // The job owns the buffer, so it lasts as long as the reply; a later setPage() does not
        // change the bytes it holds.
        auto *page = new QBuffer(job);
        page->setData(m_page);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), page);
        return;
    }
    // Opened without blocking and checked on the open file, so that a pipe or a device is never
    // read from.
    const QString path = asked.path();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status
    {
    };
    if (fd < 0) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MostBytes) {
        ::close(fd);
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // AutoCloseHandle hands the descriptor to the file, which closes it when the job deletes it;
    // after a failed open it is closed here.
    auto *file = new QFile(job);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    const QByteArray type
        = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    job->reply(type, file);
}

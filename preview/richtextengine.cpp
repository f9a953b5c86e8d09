/*
 * Lays pages out on a pool thread and hands the finished document back to the engine's own thread,
 * where the view takes it. Only the latest page is remembered: show() and clear() advance a
 * request number, and start() does nothing while a layout runs. When one finishes, take() compares
 * its number with the current one, shows or drops the result, and calls start() again for whatever
 * was asked for meanwhile.
 */
#include "preview/richtextengine.h"

#include "preview/previewview.h"
#include "preview/richtextpage.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QThread>

#include <memory>

RichTextEngine::RichTextEngine(QWidget *parent)
    : m_view(new PreviewView(parent))
{
    m_layout.setMaxThreadCount(1);
    m_tooComplex.setSingleShot(true);
    m_tooComplex.setInterval(TooComplexMilliseconds);
    QObject::connect(&m_tooComplex, &QTimer::timeout, this, [this] {
        if (m_view && m_busy)
            m_view->clear(tooComplexText());
    });
    // "#top" scrolls here, while "other.html#top" has a path and is resolved against the page's
    // folder.
    QObject::connect(m_view, &PreviewView::anchorClicked, this, [this](const QUrl &link) {
        // A link to a place in the page itself goes there in the preview.
        if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
            m_view->scrollToAnchor(link.fragment());
            return;
        }
        if (linkFollowed)
            linkFollowed(m_folder.resolved(link));
    });
    QObject::connect(m_view, &PreviewView::widthChanged, this, [this] {
        // A blank view has nothing to lay out again. The request number stays, as the page is the
        // same.
        if (m_view->document() || !m_view->message().isEmpty()) {
            m_wanted = true;
            start();
        }
    });
}

RichTextEngine::~RichTextEngine()
{
    // A page being laid out is waited for: it reads the resource files.
    m_layout.waitForDone();
    // The pointer is null if the view's parent has already deleted it, and deleting null does
    // nothing.
    delete m_view;
}

QString RichTextEngine::tooComplexText()
{
    return QCoreApplication::translate("RichTextEngine", "This page is too complex to preview.");
}

QWidget *RichTextEngine::view()
{
    return m_view;
}

void RichTextEngine::show(const QString &page, const QUrl &folder, const QString &)
{
    m_page = page;
    m_folder = folder;
    m_wanted = true;
    ++m_requests;
    start();
}

void RichTextEngine::clear()
{
    m_wanted = false;
    m_page.clear();
    // Makes a layout still running out of date, so that take() does not bring the page back.
    ++m_requests;
    m_tooComplex.stop();
    if (m_view)
        m_view->clear();
}

void RichTextEngine::start()
{
    if (m_busy || !m_wanted || !m_view)
        return;
    m_wanted = false;
    m_busy = true;
    // Not restarted while it runs: if a page is replaced after 600 ms, the message still comes
    // 1000 ms after the first began.
    if (!m_tooComplex.isActive())
        m_tooComplex.start();
    // Copies for the worker, which then shares only m_files with this thread, and that has its own
    // lock.
    const QString page = m_page;
    const QUrl folder = m_folder;
    const QFont font = m_view->font();
    const int width = m_view->viewport()->width();
    const quint64 request = m_requests;
    QThread *gui = thread();
    m_layout.start([this, page, folder, font, width, request, gui] {
        auto made = std::make_shared<RichTextPage>(makeRichTextPage(page, folder, font, width, &m_files));
        // A QObject can only be moved away by the thread it lives in, so the worker does it before
        // handing the document over.
        if (made->document)
            made->document->moveToThread(gui);
        QMetaObject::invokeMethod(
            this, [this, made, request] { take(*made, request); }, Qt::QueuedConnection);
    });
}

void RichTextEngine::take(RichTextPage &made, quint64 request)
{
    m_busy = false;
    // A page asked for since is laid out instead; the one laid out shows until then.
    if (request == m_requests)
        m_tooComplex.stop();
    // An outdated page is still shown while a newer one is awaited, but not after clear(), which
    // left no page text.
    const bool cleared = m_page.isEmpty() && request != m_requests;
    if (m_view && !cleared) {
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Text, made.text);
        palette.setColor(QPalette::Base, made.background);
        m_view->setPalette(palette);
        if (made.document)
            m_view->setDocument(made.document.release());
        else
            m_view->clear(tooComplexText());
        // Only now does the bar have the new page's range, which the share is taken of.
        applyScroll();
        if (request == m_requests && pageShown)
            pageShown();
    }
    start();
}

void RichTextEngine::scrollTo(double share)
{
    m_share = share;
    applyScroll();
}

void RichTextEngine::applyScroll()
{
    if (!m_view)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    // Rounds to the nearest step: a share of 0.25 with a maximum of 601 gives 150.
    bar->setValue(int(bar->maximum() * m_share + 0.5));
}

void RichTextEngine::runScript(const QString &, std::function<void(const QVariant &)> done)
{
    // Qt's rich text runs no scripts.
    done(QVariant());
}

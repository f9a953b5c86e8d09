#include "preview/webengine/webpreviewengine.h"

#include "preview/processtree.h"
#include "preview/webengine/pageschemehandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

namespace {

// The page's scripts see none of the preview's own.
constexpr quint32 PreviewWorld = QWebEngineScript::ApplicationWorld;

QUrl blank()
{
    return QUrl(QStringLiteral("about:blank"));
}

// Keeps the preview on its page: what a click or a script would navigate to goes out through the
// engine instead, and no window opens.
class PreviewPage : public QWebEnginePage
{
public:
    PreviewPage(QWebEngineProfile *profile, QObject *parent, std::function<void(const QUrl &)> leave)
        : QWebEnginePage(profile, parent)
        , m_leave(std::move(leave))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // The page the preview loads itself, the empty one it shows without a page, and what frames in
        // the page load.
        if (type == NavigationTypeTyped || type == NavigationTypeReload || !isMainFrame || url == blank())
            return true;
        // A place in the page itself: the engine scrolls there.
        const auto page = [](const QUrl &address) { return address.adjusted(QUrl::RemoveFragment); };
        if (url.hasFragment() && page(url) == page(this->url()))
            return true;
        m_leave(url);
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    std::function<void(const QUrl &)> m_leave;
};

} // namespace

WebPreviewEngine::WebPreviewEngine(QWidget *parent)
    : m_view(new QWebEngineView(parent))
{
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    makePage();
}

WebPreviewEngine::~WebPreviewEngine()
{
    delete m_view;
    // The page before its profile.
    delete m_page;
    delete m_profile;
}

QWidget *WebPreviewEngine::view()
{
    return m_view;
}

void WebPreviewEngine::makePage()
{
    QWebEngineProfile *oldProfile = std::exchange(m_profile, nullptr);
    QWebEnginePage *oldPage = std::exchange(m_page, nullptr);
    // Off the record: nothing of a page is kept on disk, and each profile starts empty.
    m_profile = new QWebEngineProfile(this);
    m_pages = new PageSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(PageSchemeHandler::scheme(), m_pages);
    auto *page = new PreviewPage(m_profile, this, [this](const QUrl &address) { leave(address); });
    m_page = page;
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    QObject::connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool loaded) {
        // A load that a newer one cut short shows nothing.
        if (!loaded)
            return;
        m_loading.invalidate();
        page->runJavaScript(scrollScript(), PreviewWorld);
        if (pageShown)
            pageShown();
    });
    // A page process that ended (killed, or crashed on the page) is replaced, and the page shown
    // again, once the signal's sender is left.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this, page](QWebEnginePage::RenderProcessTerminationStatus status) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, page] {
                    if (page != m_page)
                        return;
                    makePage();
                    if (!m_address.isEmpty())
                        load();
                },
                Qt::QueuedConnection);
        });
    if (m_view)
        m_view->setPage(page);
    m_renders = 0;
    m_loading.invalidate();
    // The page before its profile.
    delete oldPage;
    delete oldProfile;
}

void WebPreviewEngine::show(const QString &page, const QUrl &folder, const QString &fileName)
{
    // The processes' memory is looked at every tenth render: it reads every process's status.
    const bool stuck = m_loading.isValid() && m_loading.elapsed() > StuckMilliseconds;
    if (++m_renders > RendersPerPage || stuck || (m_renders % 10 == 0 && processBytes() > MostProcessBytes))
        makePage();
    m_address = PageSchemeHandler::pageAddress(folder, fileName);
    m_bytes = page.toUtf8();
    load();
}

void WebPreviewEngine::load()
{
    m_loading.start();
    m_pages->setPage(m_address, m_bytes);
    // Scrolled where the last page was as soon as the new one's document is there, before the
    // page paints, and again once its pictures are in.
    QWebEngineScriptCollection &scripts = m_page->scripts();
    scripts.clear();
    QWebEngineScript scroll;
    scroll.setName(QStringLiteral("corvane-scroll"));
    scroll.setWorldId(PreviewWorld);
    scroll.setInjectionPoint(QWebEngineScript::DocumentReady);
    scroll.setSourceCode(scrollScript());
    scripts.insert(scroll);
    m_page->load(m_address);
}

void WebPreviewEngine::clear()
{
    m_address = QUrl();
    m_bytes.clear();
    m_pages->setPage(QUrl(), QByteArray());
    m_page->load(blank());
}

void WebPreviewEngine::scrollTo(double share)
{
    m_share = share;
    if (m_page)
        m_page->runJavaScript(scrollScript(), PreviewWorld);
}

void WebPreviewEngine::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    // In the page's own world, where its scripts' variables are.
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(done));
}

QString WebPreviewEngine::scrollScript() const
{
    return QStringLiteral("(function() { var e = document.scrollingElement || document.documentElement;"
                          " if (e) window.scrollTo(0, (e.scrollHeight - window.innerHeight) * %1); })()")
        .arg(m_share);
}

void WebPreviewEngine::leave(const QUrl &address)
{
    if (linkFollowed)
        linkFollowed(PageSchemeHandler::fileAddress(address));
}

qint64 WebPreviewEngine::processBytes()
{
    return processTreeBytes(false);
}

#pragma once

#include "preview/previewengine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

class PageSchemeHandler;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The preview by the browser engine: the page as a browser shows it, in a process of its own, so
// that a page that never settles holds up nothing of the editor. The page and its profile are made
// anew, which ends their processes and lets the engine's memory go back to what one page needs:
// every RendersPerPage renders; when the engine's processes hold more than MostProcessBytes; and
// when a page has not finished loading StuckMilliseconds after it was given (a script that never
// ends holds its process, and a page of the same profile would wait on it); and when its page
// process ends unasked, the page being shown again.
class WebPreviewEngine : public QObject, public PreviewEngine
{
    Q_OBJECT

public:
    static constexpr int RendersPerPage = 100;
    static constexpr qint64 MostProcessBytes = qint64(384) << 20;
    static constexpr int StuckMilliseconds = 3000;

    // The memory (resident set) of the engine's processes: the program's child processes and theirs.
    static qint64 processBytes();

    explicit WebPreviewEngine(QWidget *parent);
    ~WebPreviewEngine() override;

    QWidget *view() override;
    void show(const QString &page, const QUrl &folder, const QString &fileName) override;
    void clear() override;
    void scrollTo(double share) override;
    void runScript(const QString &script, std::function<void(const QVariant &)> done) override;

private:
    void makePage();
    // Gives the page the engine's page to load.
    void load();
    void leave(const QUrl &address);
    QString scrollScript() const;

    QPointer<QWebEngineView> m_view;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    PageSchemeHandler *m_pages = nullptr;
    QUrl m_address;
    QByteArray m_bytes;
    int m_renders = 0;
    // Since the page being loaded was given; invalid once it is loaded.
    QElapsedTimer m_loading;
    double m_share = 0;
};

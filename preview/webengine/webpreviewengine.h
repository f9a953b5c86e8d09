#pragma once

#include "preview/previewengine.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class PageSchemeHandler;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The preview by the browser engine: the page as a browser shows it, in a process of its own, so
// that a page that never settles holds up nothing of the editor. The page and its profile are made
// anew every RendersPerPage renders, which lets the engine's memory go back to what one page needs.
class WebPreviewEngine : public QObject, public PreviewEngine
{
    Q_OBJECT

public:
    static constexpr int RendersPerPage = 100;

    explicit WebPreviewEngine(QWidget *parent);
    ~WebPreviewEngine() override;

    QWidget *view() override;
    void show(const QString &page, const QUrl &folder, const QString &fileName) override;
    void clear() override;
    void scrollTo(double share) override;

private:
    void makePage();
    void leave(const QUrl &address);
    QString scrollScript() const;

    QPointer<QWebEngineView> m_view;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    PageSchemeHandler *m_pages = nullptr;
    QUrl m_address;
    int m_renders = 0;
    double m_share = 0;
};

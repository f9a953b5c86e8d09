#pragma once

#include "preview/previewengine.h"
#include "preview/resourcefiles.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

class PreviewView;
struct RichTextPage;

// The preview by Qt's rich text (its subset of HTML), for when the browser engine cannot be loaded.
// Pages are parsed and laid out on a thread of their own, one at a time, so that no page holds up the
// thread that handles keys; a page that takes longer than TooComplexMilliseconds shows as too
// complex to preview until it is done, and one with tables nested deeper than Qt lays out in
// seconds is not laid out at all.
class RichTextEngine : public QObject, public PreviewEngine
{
    Q_OBJECT

public:
    static constexpr int TooComplexMilliseconds = 1000;

    explicit RichTextEngine(QWidget *parent);
    ~RichTextEngine() override;

    QWidget *view() override;
    void show(const QString &page, const QUrl &folder, const QString &fileName) override;
    void clear() override;
    void scrollTo(double share) override;
    void runScript(const QString &script, std::function<void(const QVariant &)> done) override;

    PreviewView *previewView() const { return m_view; }
    // True while a page is being laid out.
    bool busy() const { return m_busy; }

    // What the view says of a page too complex to preview.
    static QString tooComplexText();

private:
    void start();
    void take(RichTextPage &made, quint64 request);
    void applyScroll();

    QPointer<PreviewView> m_view;
    ResourceFiles m_files;
    // One thread, so that a page that takes long never has a second one laid out beside it.
    QThreadPool m_layout;
    QTimer m_tooComplex;
    QString m_page;
    QUrl m_folder;
    quint64 m_requests = 0;
    bool m_busy = false;
    bool m_wanted = false;
    double m_share = 0;
};

#include "platform/webbrowser.h"

#include "pageformat/error.h"

// GIO's headers name a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>
#include <utility>

namespace {

WebBrowser *installed = nullptr;

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct GErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};

} // namespace

WebBrowser &WebBrowser::current()
{
    static DesktopBrowser desktop;
    return installed ? *installed : desktop;
}

WebBrowser *WebBrowser::install(WebBrowser *browser)
{
    return std::exchange(installed, browser);
}

void DesktopBrowser::open(const QUrl &address)
{
    const std::unique_ptr<GAppInfo, GObjectUnref> browser(g_app_info_get_default_for_uri_scheme("https"));
    if (!browser)
        throw Error(QStringLiteral("No web browser is set up on this desktop"));
    const QByteArray uri = address.toEncoded();
    GList uris = {};
    uris.data = const_cast<char *>(uri.constData());
    GError *failure = nullptr;
    if (!g_app_info_launch_uris(browser.get(), &uris, nullptr, &failure)) {
        const std::unique_ptr<GError, GErrorFree> error(failure);
        QString reason = QString::fromUtf8(error ? error->message : "unknown error");
        // The error box ends the message itself.
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        throw Error(QStringLiteral("Cannot start the web browser %1: %2")
                        .arg(QString::fromUtf8(g_app_info_get_display_name(browser.get())), reason));
    }
}

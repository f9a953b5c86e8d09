#include "platform/webbrowser.h"

#include "pageformat/error.h"

// GIO's headers name a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <dlfcn.h>
#include <memory>
#include <utility>

namespace {

WebBrowser *installed = nullptr;

// GIO is loaded the first time a page goes to the browser, not at start-up: it and the libraries it
// needs would otherwise be loaded and bound before the first frame.
struct Gio
{
    decltype(&g_app_info_get_default_for_uri_scheme) defaultForUriScheme = nullptr;
    decltype(&g_app_info_launch_uris) launchUris = nullptr;
    decltype(&g_app_info_get_display_name) displayName = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;

    // Throws Error when GIO cannot be loaded.
    static const Gio &get()
    {
        static const Gio gio = load();
        if (!gio.errorFree)
            throw Error(QStringLiteral("Cannot load GIO to start the web browser"));
        return gio;
    }

private:
    template <typename Function> static void find(void *library, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(::dlsym(library, name));
    }

    static Gio load()
    {
        Gio gio;
        // Never unloaded: GIO keeps its types registered for the process's life.
        void *library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return gio;
        find(library, gio.defaultForUriScheme, "g_app_info_get_default_for_uri_scheme");
        find(library, gio.launchUris, "g_app_info_launch_uris");
        find(library, gio.displayName, "g_app_info_get_display_name");
        find(library, gio.objectUnref, "g_object_unref");
        find(library, gio.errorFree, "g_error_free");
        if (!gio.defaultForUriScheme || !gio.launchUris || !gio.displayName || !gio.objectUnref)
            gio.errorFree = nullptr;
        return gio;
    }
};

struct GObjectUnref
{
    void operator()(gpointer object) const { Gio::get().objectUnref(object); }
};

struct GErrorFree
{
    void operator()(GError *error) const { Gio::get().errorFree(error); }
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
    const Gio &gio = Gio::get();
    const std::unique_ptr<GAppInfo, GObjectUnref> browser(gio.defaultForUriScheme("https"));
    if (!browser)
        throw Error(QStringLiteral("No web browser is set up on this desktop"));
    const QByteArray uri = address.toEncoded();
    GList uris = {};
    uris.data = const_cast<char *>(uri.constData());
    GError *failure = nullptr;
    if (!gio.launchUris(browser.get(), &uris, nullptr, &failure)) {
        const std::unique_ptr<GError, GErrorFree> error(failure);
        QString reason = QString::fromUtf8(error ? error->message : "unknown error");
        // The error box ends the message itself.
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        throw Error(QStringLiteral("Cannot start the web browser %1: %2")
                        .arg(QString::fromUtf8(gio.displayName(browser.get())), reason));
    }
}

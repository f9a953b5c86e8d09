#include "preview/webengine/webpreviewplugin.h"

#include "preview/webengine/pageschemehandler.h"
#include "preview/webengine/webpreviewengine.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <unistd.h>

// Qt's own (QtGui exports it for its modules): the context the engine's OpenGL contexts share.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// What Qt does at start-up when it is told that a browser engine will share OpenGL contexts
// (Qt::AA_ShareOpenGLContexts, which the engine's library sets as it loads, too late for that), done
// when the engine is first needed: the program does not pay for an OpenGL context at every start,
// and the engine, loaded late, finds the context it shares (without one, it dereferences none and
// crashes). Made once and kept, as Qt keeps its own.
void shareOpenGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(qApp);
    // On a platform without OpenGL the context stays invalid; the engine then draws in software.
    context->create();
    qt_gl_set_global_share_context(context);
}

// The engine ends the whole program when it starts as root with its sandbox on (it cannot start
// the sandbox then); root must turn the sandbox off itself, and the preview never does.
bool sandboxCannotStart()
{
    return ::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
        && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

} // namespace

PreviewEngine *WebPreviewPlugin::makeEngine(QWidget *parent, QString *why)
{
    if (sandboxCannotStart()) {
        if (why)
            *why = QCoreApplication::translate(
                "WebPreviewPlugin", "as root, the browser engine needs QTWEBENGINE_DISABLE_SANDBOX=1");
        return nullptr;
    }
    // The page's scheme is known to the engine before it starts: the plugin is loaded the first time
    // the preview is shown, and nothing of the engine is made before this.
    PageSchemeHandler::registerScheme();
    shareOpenGlContexts();
    return new WebPreviewEngine(parent);
}

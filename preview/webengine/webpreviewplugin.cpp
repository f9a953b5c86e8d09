#include "preview/webengine/webpreviewplugin.h"

#include "preview/webengine/pageschemehandler.h"
#include "preview/webengine/webpreviewengine.h"

PreviewEngine *WebPreviewPlugin::makeEngine(QWidget *parent)
{
    // The page's scheme is known to the engine before it starts: the plugin is loaded the first time
    // the preview is shown, and nothing of the engine is made before this.
    PageSchemeHandler::registerScheme();
    return new WebPreviewEngine(parent);
}

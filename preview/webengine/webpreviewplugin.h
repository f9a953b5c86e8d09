#pragma once

#include "preview/previewengine.h"

#include <QObject>

// The plugin's root object: makes the browser engine's previews.
class WebPreviewPlugin : public QObject, public PreviewEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewEngineFactory_iid)
    Q_INTERFACES(PreviewEngineFactory)

public:
    PreviewEngine *makeEngine(QWidget *parent, QString *why) override;
};

/*
 * Chooses the engine that renders a preview: the plugin's when a factory can be had from it, a
 * RichTextEngine otherwise. The search and load run once, and their outcome, factory or reason, is
 * kept for later calls. Setting other folders allows a new search only while no factory is loaded.
 */
#include "preview/previewplugin.h"

#include "preview/previewengine.h"
#include "preview/previewview.h"
#include "preview/richtextengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <optional>

namespace {

// Unset means the default folders. A list that was set but is empty means no folder at all, so the
// plugin is not found.
std::optional<QStringList> &givenFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}

// The plugin's factory, loaded once; what went wrong when it did not load.
PreviewEngineFactory *loaded = nullptr;
QString failed;
bool tried = false;

PreviewEngineFactory *factory(QString *why)
{
    if (!tried) {
        tried = true;
        QString path;
        for (const QString &folder : PreviewPlugin::folders()) {
            const QString candidate = QDir(folder).filePath(PreviewPlugin::fileName());
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            failed = QCoreApplication::translate("PreviewPlugin", "%1 was not found")
                         .arg(PreviewPlugin::fileName());
        } else {
            // The loader may go out of scope here: destroying a QPluginLoader does not unload its
            // library, so the factory stays usable.
            QPluginLoader loader(path);
            QObject *root = loader.instance();
            loaded = qobject_cast<PreviewEngineFactory *>(root);
            if (!loaded)
                failed = root
                    ? QCoreApplication::translate("PreviewPlugin", "%1 is not a preview plugin").arg(path)
                    : loader.errorString();
        }
    }
    if (why)
        *why = failed;
    return loaded;
}

} // namespace

QString PreviewPlugin::fileName()
{
    return QStringLiteral("corvane_webpreview.so");
}

QStringList PreviewPlugin::folders()
{
    if (givenFolders())
        return *givenFolders();
    const QDir program(QCoreApplication::applicationDirPath());
    // A program in /usr/bin looks in /usr/bin first, then in /usr/bin/../lib/corvane.
    return { program.path(), program.filePath(QStringLiteral("../lib/corvane")) };
}

void PreviewPlugin::setFolders(const QStringList &folders)
{
    givenFolders() = folders;
    // Looked for again there, unless it is loaded already.
    tried = loaded != nullptr;
}

PreviewEngine *PreviewPlugin::makeEngine(QWidget *parent, QString *why)
{
    // Takes the reason from whichever step failed, the load or the factory's own makeEngine.
    QString failed;
    if (PreviewEngineFactory *plugin = factory(&failed)) {
        if (PreviewEngine *engine = plugin->makeEngine(parent, &failed))
            return engine;
    }
    if (why)
        *why = failed;
    return new RichTextEngine(parent);
}

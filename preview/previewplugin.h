#pragma once

#include <QString>
#include <QStringList>

class PreviewEngine;
class QWidget;

// The browser engine's plugin, loaded the first time an engine is asked for and kept from then on
// (a browser engine cannot be unloaded). It is looked for beside the program (the build tree) and in
// lib/corvane/ of the prefix the program is installed under.
namespace PreviewPlugin {

// The plugin's file name, without the folder.
QString fileName();
// The folders looked in, the first holding the plugin winning.
QStringList folders();
// Other folders to look in; tests point it at the build's plugin, or at none.
void setFolders(const QStringList &folders);

// A new engine with its view in the parent: the plugin's when it loads, Qt's rich text otherwise,
// with why the plugin did not load in why.
PreviewEngine *makeEngine(QWidget *parent, QString *why);

} // namespace PreviewPlugin

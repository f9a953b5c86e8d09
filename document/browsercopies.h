#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The copies of pages that View in browser hands to the web browser when a page's own file would
// not show what the page holds. They live in a folder of the program's own in the user's cache
// folder and outlive the program, since a browser may still be reading one when it ends; each start
// removes the ones older than a day.
namespace BrowserCopies {

// <the user's cache folder for the program>/view-in-browser; made when the first copy is written.
QString folder();

// Writes bytes as a new copy in folder, named after the page ("untitled" without a name), and
// returns its path. Throws "Cannot create file ..." when it cannot.
QString write(const QString &folder, const QString &pageName, const QByteArray &bytes);

// Removes the copies in folder last written before the time.
void removeWrittenBefore(const QString &folder, const QDateTime &time);

} // namespace BrowserCopies

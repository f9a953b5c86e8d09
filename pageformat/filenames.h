#pragma once

#include <QByteArray>
#include <QString>

// The file name part of a path: what follows the last backslash, colon or slash, or the whole
// path when it has none.
QString ExtractFileName(const QString &path);

// The bytes the system knows the file by. A name whose bytes were lost on the way in (a name that
// is not UTF-8 arrives holding U+FFFD) would reach another file, so it is refused with "Invalid
// filename".
QByteArray nativeFileName(const QString &path);

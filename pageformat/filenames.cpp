/*
 * Cuts the file name off a path and turns a path into the system's bytes, refusing one that does
 * not come back the same.
 */
#include "pageformat/filenames.h"

#include "pageformat/error.h"

#include <QFile>

QString ExtractFileName(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('/'))
            return path.mid(i + 1);
    }
    return path;
}

QByteArray nativeFileName(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // System calls take the name as a C string, which a NUL would cut short.
    if (path.contains(QChar::ReplacementCharacter) || native.contains('\0')
        || QFile::decodeName(native) != path)
        throw InOutError(InOutError::InvalidFilename);
    return native;
}

#pragma once

#include <QByteArray>
#include <QString>

// Page files on disk: the size test, loading and safe saving. Errors are thrown (platform/error.h).
namespace PageFile {

// Files above this size are refused before anything is read.
inline constexpr qint64 SizeLimit = 32768;
// The most a page can hold, counting each line break as CR LF, as the file does.
inline constexpr qint64 TextLimit = 32758;

// The size test: opens the file for reading only and returns its size in bytes. A folder, device
// or pipe is refused with "File access denied" without waiting on it.
qint64 measure(const QString &path);

// Reads a page file and returns its text with '\n' as the only line break (CR, LF and CR LF all
// end a line), decoded byte for byte from Windows-1252.
QString load(const QString &path);

// Writes bytes as the whole new content of path. The old file is replaced only once every byte is
// written, so a failed save leaves it as it was.
void save(const QString &path, const QByteArray &bytes);

// CR, LF and CR LF each become one '\n'.
QByteArray normalizeLineBreaks(QByteArrayView bytes);

} // namespace PageFile

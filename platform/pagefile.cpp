/*
 * Measures, loads and saves page files, reporting failures by throwing. Loading checks the size,
 * reads a bounded amount, checks the size again, refuses NUL bytes, and only then turns line
 * breaks into '\n' and decodes. Saving resolves a link, writes through QSaveFile and ends with
 * commit(); a failure before that cancels the write.
 */
#include "platform/pagefile.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "platform/readhandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

QByteArray readAtMost(ReadHandle &file, qint64 limit)
{
    QByteArray data;
    char buffer[8192];
    // Stops after the first chunk that passes the limit, so the result may be longer than limit,
    // which is how load() notices. With full 8192-byte reads and a limit of 32758, the fourth read
    // reaches 32768 and ends the loop.
    while (data.size() <= limit) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

[[noreturn]] void cannotCreate(const QString &path, int err)
{
    // A full disk keeps its own error type; other causes become a message naming the path.
    if (InOutError::codeFromErrno(err) == InOutError::DiskFull)
        throw InOutError(InOutError::DiskFull);
    throw Error(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace

namespace PageFile {

qint64 measure(const QString &path)
{
    ReadHandle file(path);
    if (!file.isOpen())
        InOutError::raise(errno);
    const qint64 size = file.regularFileSize();
    file.close();
    return size;
}

QByteArray normalizeLineBreaks(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out.append('\n');
            // Skips the LF of a CR LF pair, so "a\r\n\rb" becomes "a\n\nb".
            if (i + 1 < n && bytes[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString load(const QString &path)
{
    ReadHandle file(path);
    if (!file.isOpen())
        throw Error(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
    if (file.regularFileSize() > TextLimit)
        throw Error(QStringLiteral("Text greater than 32K"));
    // Read one byte past the limit so a file that grew since it was measured is still caught.
    const QByteArray bytes = readAtMost(file, TextLimit);
    file.close();
    if (bytes.size() > TextLimit)
        throw Error(QStringLiteral("Text greater than 32K"));
    if (bytes.contains('\0'))
        throw Error(QStringLiteral("File contains NUL characters"));
    return Ansi::decode(normalizeLineBreaks(bytes));
}

void save(const QString &path, const QByteArray &bytes)
{
    // Write through a link to its target, and keep the replaced file's permissions.
    const QFileInfo info(path);
    QString target = path;
    if (info.isSymLink()) {
        target = info.canonicalFilePath();
        // canonicalFilePath() is empty when the link's target does not exist; the file is then
        // created where the link points.
        if (target.isEmpty())
            target = info.symLinkTarget();
    }
    const bool existed = QFileInfo::exists(target);
    const QFileDevice::Permissions permissions = existed ? QFile::permissions(target) : QFileDevice::Permissions();

    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    // Cleared so that a value left by an earlier call is not reported as this one's.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotCreate(path, errno);
    if (existed)
        file.setPermissions(permissions);

    qint64 written = 0;
    // A write may take only part of the bytes; the next one goes on from there. Empty content
    // skips the loop and saves an empty file.
    while (written < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            // Kept before cancelWriting() can change errno. A write that stops without setting it
            // counts as a full disk.
            const int err = errno ? errno : ENOSPC;
            file.cancelWriting();
            cannotCreate(path, err);
        }
        written += n;
    }
    if (file.error() != QFileDevice::NoError) {
        const int err = file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
        file.cancelWriting();
        cannotCreate(path, err);
    }
    errno = 0;
    if (!file.commit())
        cannotCreate(path, file.error() == QFileDevice::ResourceError ? ENOSPC : errno);
}

} // namespace PageFile

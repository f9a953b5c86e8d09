#include "document/browsercopies.h"

#include "pageformat/error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace BrowserCopies {

namespace {

// Every copy ends so, and the browser reads it as HTML.
const QLatin1String Suffix(".htm");

} // namespace

QString folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("view-in-browser"));
}

QString write(const QString &folder, const QString &pageName, const QByteArray &bytes)
{
    QString stem = QFileInfo(pageName).completeBaseName();
    if (stem.isEmpty())
        stem = QStringLiteral("untitled");
    QTemporaryFile file(QDir(folder).filePath(stem + QStringLiteral("-XXXXXX") + Suffix));
    file.setAutoRemove(false);
    if (!QDir().mkpath(folder) || !file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString path = file.fileName().isEmpty() ? folder : file.fileName();
        if (file.isOpen())
            file.remove();
        throw Error(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
    }
    return file.fileName();
}

void removeWrittenBefore(const QString &folder, const QDateTime &time)
{
    const QFileInfoList copies
        = QDir(folder).entryInfoList({ QStringLiteral("*") + Suffix }, QDir::Files | QDir::Hidden);
    for (const QFileInfo &copy : copies) {
        if (copy.lastModified() < time)
            QFile::remove(copy.absoluteFilePath());
    }
}

} // namespace BrowserCopies

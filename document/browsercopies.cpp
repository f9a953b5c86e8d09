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
// The part that keeps copies of one page apart.
const QLatin1String Unique("-XXXXXX");
// The most bytes a name in a folder can have.
constexpr qsizetype NameMax = 255;

// The page's name without its suffix, cut to leave room for what the copy adds, at a character's end.
QString stemFor(const QString &pageName)
{
    QString stem = QFileInfo(pageName).completeBaseName();
    if (stem.isEmpty())
        return QStringLiteral("untitled");
    while (QFile::encodeName(stem).size() > NameMax - Unique.size() - Suffix.size())
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

} // namespace

QString folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("view-in-browser"));
}

QString write(const QString &folder, const QString &pageName, const QByteArray &bytes)
{
    QTemporaryFile file(QDir(folder).filePath(stemFor(pageName) + Unique + Suffix));
    file.setAutoRemove(false);
    // A copy with no name of its own (Qt may make one) is no address for the browser.
    if (!QDir().mkpath(folder) || !file.open() || file.fileName().isEmpty()
        || file.write(bytes) != bytes.size() || !file.flush()) {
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

#include "preview/resourcefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than a page shows: the files of earlier pages go once this many are kept.
constexpr qsizetype MostKept = 64;

} // namespace

std::optional<QByteArray> ResourceFiles::readRegularFile(const QString &path)
{
    // Opened without blocking and checked on the open file, so that a pipe put in a file's place
    // between a look and the open cannot hold the reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MostBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // A file that grows while it is read is read up to the bound.
    return file.read(MostBytes);
}

QVariant ResourceFiles::read(int type, const QString &path)
{
    const QVariant nothing = QVariant::fromValue(QByteArray());
    const QFileInfo info(path);
    QMutexLocker locker(&m_lock);
    if (!info.isFile() || info.size() > MostBytes) {
        m_kept.remove(path);
        return nothing;
    }
    const auto found = m_kept.constFind(path);
    if (found != m_kept.cend() && found->type == type && found->modified == info.lastModified()
        && found->size == info.size())
        return found->value;
    locker.unlock();

    const std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        return nothing;
    Kept kept { type, info.lastModified(), info.size(), nothing };
    if (type == QTextDocument::ImageResource) {
        // A QImage, not a QPixmap: pages are laid out away from the GUI thread.
        QImage picture;
        if (picture.loadFromData(*bytes))
            kept.value = picture;
    } else {
        kept.value = *bytes;
    }
    locker.relock();
    if (m_kept.size() >= MostKept)
        m_kept.clear();
    m_kept.insert(path, kept);
    return kept.value;
}

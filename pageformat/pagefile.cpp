#include "pageformat/pagefile.h"

#include "pageformat/error.h"
#include "pageformat/filenames.h"
#include "pageformat/linebreaks.h"
#include "pageformat/readhandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PageFile::SaveWatcher *watcher = nullptr;

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// BLAKE2b tells bytes apart as surely as SHA-256 and hashes a page over twice as fast; a recovery
// copy keeps the digest, so it is the same in every process.
QByteArray digestOfBytes(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

// What is known of a file with the status st and these bytes; its digest now, or when asked for.
PageFile::FileVersion versionOf(const struct stat &st, const QByteArray &bytes, bool digestNow = true)
{
    PageFile::FileVersion v;
    v.known = true;
    v.device = quint64(st.st_dev);
    v.inode = quint64(st.st_ino);
    v.size = qint64(st.st_size);
    v.modified = nanoseconds(st.st_mtim);
    v.changed = nanoseconds(st.st_ctim);
    if (digestNow)
        v.setDigest(digestOfBytes(bytes));
    else
        v.digestWhenAsked(bytes);
    return v;
}

[[noreturn]] void cannotCreate(const QString &path, int err = 0)
{
    if (InOutError::codeFromErrno(err) == InOutError::DiskFull)
        throw InOutError(InOutError::DiskFull);
    throw Error(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
}

// The file a save writes: the end of the path's chain of symbolic links, which may not exist yet.
QByteArray resolveTarget(const QByteArray &native)
{
    char resolved[PATH_MAX];
    if (::realpath(native.constData(), resolved))
        return QByteArray(resolved);
    QByteArray current = native;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            break;
        link.truncate(n);
        if (!link.startsWith('/'))
            link.prepend(current.left(current.lastIndexOf('/') + 1));
        current = link;
    }
    return current;
}

// The permission bits a new file gets: those the user's umask leaves. The umask can only be read
// by setting it; nothing else here makes files meanwhile.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A short name of its own: the target's name may already use all 255 bytes a name can have.
const QByteArray TemporaryPrefix(".corvane-");
const QByteArray TemporaryPattern(TemporaryPrefix + "XXXXXX");

bool isTemporaryName(const char *name)
{
    if (std::strncmp(name, TemporaryPrefix.constData(), size_t(TemporaryPrefix.size())) != 0)
        return false;
    const char *unique = name + TemporaryPrefix.size();
    return std::strlen(unique) == 6 && std::all_of(unique, unique + 6, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new text under a temporary name beside the target; removed again unless it took the
// target's place. From just after it is made until the rename, a save holds an exclusive lock on
// it, which the system lets go when the program ends, killed or not: a temporary file that can be
// locked is one no save is writing any more (see removeLeftTemporaries).
class TemporaryFile
{
public:
    explicit TemporaryFile(const QByteArray &target)
    {
        // A file swept away between its making and its locking is given up for another.
        for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
            m_name = target.left(target.lastIndexOf('/') + 1) + TemporaryPattern;
            m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
            if (m_fd < 0)
                break;
            m_lock = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
            if (m_lock < 0) {
                const int err = errno;
                ::close(std::exchange(m_fd, -1));
                ::unlink(m_name.constData());
                errno = err;
                break;
            }
            if (!lock()) {
                ::close(std::exchange(m_fd, -1));
                ::close(std::exchange(m_lock, -1));
            }
        }
        if (m_fd < 0)
            m_name.clear();
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
        if (m_lock >= 0)
            ::close(m_lock);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    bool writeAll(QByteArrayView bytes)
    {
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + written, size_t(bytes.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            written += n;
        }
        return true;
    }

    // Closed, still locked through a descriptor of its own until the object goes.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

    // It is the target now: nothing is left to remove.
    void keep() { m_name.clear(); }

private:
    // Takes the lock, on the second descriptor, which outlives close(). False when another
    // program's sweep holds it or has removed the name: that one takes the file away.
    bool lock()
    {
        // A file system without locks: nothing sweeps this folder's files either.
        if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
            return false;
        struct stat mine
        {
        };
        struct stat named
        {
        };
        if (::fstat(m_fd, &mine) != 0 || ::lstat(m_name.constData(), &named) != 0 || !sameFile(mine, named)) {
            errno = EEXIST;
            return false;
        }
        return true;
    }

    QByteArray m_name;
    int m_fd = -1;
    int m_lock = -1;
};

// Removes the temporary files in the folder that saves killed before their rename left: those of
// this user that no save holds locked. Only names a save makes are looked at.
void removeLeftTemporaries(int folder)
{
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // Locked, it is the sweep's own until closed: a save that made it just now gives it up.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The folders' syncs, one at a time, on a thread of their own, and how many are not done yet.
// Waiting for them counts them down rather than waiting for the pool, which would end its thread.
struct FolderSyncs
{
    FolderSyncs() { pool.setMaxThreadCount(1); }

    void start(int fd)
    {
        {
            const QMutexLocker lock(&mutex);
            ++pending;
        }
        pool.start([this, fd] {
            ::fsync(fd);
            removeLeftTemporaries(fd);
            ::close(fd);
            const QMutexLocker lock(&mutex);
            if (--pending == 0)
                done.wakeAll();
        });
    }

    void wait()
    {
        QMutexLocker lock(&mutex);
        while (pending > 0)
            done.wait(&mutex);
    }

    QMutex mutex;
    QWaitCondition done;
    int pending = 0;
    // Last, so that it is destroyed first: its thread ends before what it uses.
    QThreadPool pool;
};

FolderSyncs &folderSyncs()
{
    static FolderSyncs syncs;
    return syncs;
}

// Makes the rename itself last. The new bytes are already on the disk and in place under the
// page's name; what the sync adds is that the rename outlasts the computer stopping, which the
// user need not wait for. A folder that cannot be synced still holds the new file. Temporary files
// that killed saves left in the folder are removed after it, off the thread that handles keys.
void syncFolderOf(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    // Opened now, so that a folder renamed meanwhile is still the one synced.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    folderSyncs().start(fd);
}

} // namespace

namespace PageFile {

struct FileVersion::Digest
{
    std::mutex mutex;
    QByteArray bytes;
    QByteArray value;
    bool known = false;
};

QByteArray FileVersion::digest() const
{
    if (!m_digest)
        return QByteArray();
    const std::lock_guard lock(m_digest->mutex);
    if (!m_digest->known) {
        m_digest->value = digestOfBytes(m_digest->bytes);
        m_digest->bytes = QByteArray();
        m_digest->known = true;
    }
    return m_digest->value;
}

void FileVersion::setDigest(const QByteArray &digest)
{
    m_digest = std::make_shared<Digest>();
    m_digest->value = digest;
    m_digest->known = true;
}

void FileVersion::digestWhenAsked(const QByteArray &bytes)
{
    m_digest = std::make_shared<Digest>();
    m_digest->bytes = bytes;
}

void waitForFolderSyncs()
{
    folderSyncs().wait();
}

SaveWatcher *SaveWatcher::install(SaveWatcher *w)
{
    return std::exchange(watcher, w);
}

qint64 measure(const QString &path)
{
    ReadHandle file(path);
    if (!file.isOpen())
        InOutError::raise(errno);
    const qint64 size = file.regularFileSize();
    file.close();
    return size;
}

QString Limits::tooBigMessage() const
{
    return arePageSized() ? QStringLiteral("File to big (greater than 32 Kb) !")
                          : QStringLiteral("File to big (greater than 16 Mb) !");
}

Loaded load(const QString &path, Limits limits, std::optional<Encoding> encoding)
{
    ReadHandle file(path);
    if (!file.isOpen())
        throw Error(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
    const struct stat st = file.regularFileStatus();
    // A file that mixes line breaks may shrink once it takes the one it uses most, but never past
    // what the size test lets in.
    const qint64 bound = qMax(limits.text, limits.fileSize);
    if (st.st_size > bound)
        throw TextTooLong();
    const QByteArray bytes = file.readAtMost(bound);
    file.close();
    if (bytes.size() > bound)
        throw TextTooLong();
    if (bytes.contains('\0'))
        throw Error(QStringLiteral("File contains NUL characters"));
    const QByteArray lines = LineBreaks::normalize(bytes);
    const LineBreak lineBreak = LineBreak::detect(bytes);
    Encoding read = encoding ? *encoding : Encoding::detect(bytes);
    QString text = read.decode(lines);
    // The page memo would turn the text control's own breaks into line breaks; read as
    // Windows-1252, one character a byte, the page saves back byte for byte.
    if (!encoding && read.kind() == Encoding::Utf8 && std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return Utf8::isTextControlBreak(c.unicode());
        })) {
        read = Encoding::windows1252();
        text = read.decode(lines);
    }
    // Counted as the page will be saved: a file that uses one line break only is as long as it was,
    // one that mixes them as long as its text with the one it uses most. Windows-1252 saves each
    // character it read as the one byte it came from, so only the line breaks are counted, without
    // going through the text again.
    const qsizetype length = read.kind() == Encoding::Windows1252
        ? lines.size() + lines.count('\n') * (lineBreak.length() - 1)
        : read.fileLength(text, lineBreak);
    if (read.headerLength() + length > limits.text)
        throw TextTooLong();
    return { text, read, lineBreak, versionOf(st, bytes) };
}

QByteArray fileBytes(QStringView text, Encoding encoding, LineBreak lineBreak)
{
    return encoding.encodeLines(text, u'\n', lineBreak);
}

FileVersion save(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = resolveTarget(nativeFileName(path));
    struct stat old
    {
    };
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed) {
        // A FIFO would block the writer, a device or socket is no page: neither is ever opened for
        // writing nor replaced by a file. A file with no write permission is read-only for every
        // user, root included.
        if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)
            cannotCreate(path);
    }

    TemporaryFile temp(target);
    if (temp.fd() < 0)
        cannotCreate(path, errno);
    if (!temp.writeAll(bytes))
        cannotCreate(path, errno);
    if (existed) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Who may not give the file away may still keep its group.
            if (::fchown(temp.fd(), old.st_uid, old.st_gid) != 0
                && ::fchown(temp.fd(), uid_t(-1), old.st_gid) != 0) {
                // Neither: the file is the user's own from now on, with the old permissions.
            }
        }
        // Never the setuid or setgid bits: a page is no program.
        if (::fchmod(temp.fd(), old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX)) != 0)
            cannotCreate(path, errno);
    } else if (::fchmod(temp.fd(), newFileMode()) != 0) {
        cannotCreate(path, errno);
    }
    // The bytes and the size are on the disk before the rename; the rest of the file's metadata (its
    // times, mode and owner) goes with the folder's sync after it.
    if (::fdatasync(temp.fd()) != 0)
        cannotCreate(path, errno);
    struct stat written
    {
    };
    if (::fstat(temp.fd(), &written) != 0 || !temp.close())
        cannotCreate(path, errno);

    if (watcher)
        watcher->written(path);
    if (::rename(temp.name().constData(), target.constData()) != 0)
        cannotCreate(path, errno);
    temp.keep();
    syncFolderOf(target);

    // The rename moved the file's status change time on.
    struct stat now
    {
    };
    if (::stat(target.constData(), &now) == 0 && now.st_ino == written.st_ino && now.st_dev == written.st_dev)
        written = now;
    return versionOf(written, bytes, false);
}

bool changedSince(const QString &path, FileVersion &version)
{
    struct stat st
    {
    };
    if (!version.known || ::stat(nativeFileName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (!version.existed)
        return true;
    if (quint64(st.st_dev) != version.device || quint64(st.st_ino) != version.inode
        || qint64(st.st_size) != version.size)
        return true;
    if (nanoseconds(st.st_mtim) == version.modified && nanoseconds(st.st_ctim) == version.changed)
        return false;
    // Touched, or rewritten with as many bytes: only the bytes tell.
    ReadHandle file(path);
    if (!file.isOpen())
        return false;
    const struct stat status = file.regularFileStatus();
    const FileVersion now = versionOf(status, file.readAtMost(version.size));
    file.close();
    if (now.digest() != version.digest())
        return true;
    version = now;
    return false;
}

} // namespace PageFile

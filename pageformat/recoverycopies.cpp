/*
 * Keeps a copy of each page in a private folder, so that a later start can offer what a killed
 * program left behind. Writer queues jobs and its thread hands them to Store, which writes each
 * copy in the form serialize() gives it. File names carry their store's owner, and a lock held on
 * the owner's lock file shows that it is still running. claimOrphans() takes over owners whose
 * lock is free; the copies found are then adopted or deleted, and finishClaims() lets go of the
 * locks.
 */
#include "pageformat/recoverycopies.h"

#include "pageformat/filenames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Magic("corvane-recovery 1");
const QLatin1String CopySuffix(".copy");
const QLatin1String LockSuffix(".lock");

QByteArray encodingName(Encoding e)
{
    if (e.kind() == Encoding::Windows1252)
        return "Windows-1252";
    return e.hasByteOrderMark() ? "UTF-8 BOM" : "UTF-8";
}

std::optional<Encoding> encodingNamed(const QByteArray &name)
{
    if (name == "Windows-1252")
        return Encoding::windows1252();
    if (name == "UTF-8")
        return Encoding::utf8(false);
    if (name == "UTF-8 BOM")
        return Encoding::utf8(true);
    return std::nullopt;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// An exclusive lock on the file, without waiting; the descriptor, or -1 when another holds it.
int lockFile(const QString &path)
{
    // O_CREAT makes a missing lock file, so copies whose lock file is gone can still be claimed.
    // With O_NOFOLLOW a symbolic link under this name is refused rather than opened.
    const int fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // The system drops this lock once the descriptor is closed, also when the process is killed.
    // That is why a free lock means its owner has ended.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The owner a file in the folder belongs to: the part of its name before the first '-' of a copy,
// or the whole name of a lock.
QString ownerOf(const QString &fileName)
{
    if (fileName.endsWith(LockSuffix))
        return fileName.chopped(LockSuffix.size());
    // The name "4711.00000000000000ff-3.copy" gives "4711.00000000000000ff". An owner is a process
    // number, a dot and hex digits, so it holds no '-' itself.
    return fileName.left(fileName.lastIndexOf(QLatin1Char('-')));
}

} // namespace

namespace Recovery {

QByteArray serialize(const Copy &copy)
{
    const PageFile::FileVersion &v = copy.version;
    QByteArray out = Magic + '\n';
    // Percent-encoded: a name may hold a line break.
    out += "path: " + copy.path.toUtf8().toPercentEncoding("/") + '\n';
    out += "encoding: " + encodingName(copy.encoding) + '\n';
    out += "caret: " + QByteArray::number(copy.caret) + '\n';
    out += "changed: " + copy.changed.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    if (v.known) {
        // A digest put off by digestWhenAsked() is worked out here, which for copies queued
        // through Writer is on its thread.
        const QByteArray digest = v.digest();
        out += "disk: " + QByteArray::number(v.device) + ' ' + QByteArray::number(v.inode) + ' '
            + QByteArray::number(v.size) + ' ' + QByteArray::number(v.modified) + ' '
            + QByteArray::number(v.changed) + ' ' + (digest.isEmpty() ? QByteArray("-") : digest.toHex())
            + ' ' + (v.existed ? '1' : '0') + '\n';
    }
    // The empty line ends the header. No header value holds a line break, so the first "\n\n" in
    // the file is this one, whatever the page's bytes contain.
    out += "length: " + QByteArray::number(copy.bytes.size()) + "\n\n";
    out += copy.bytes;
    return out;
}

std::optional<Copy> parse(const QByteArray &file)
{
    const qsizetype headerEnd = file.indexOf("\n\n");
    if (!file.startsWith(Magic + '\n') || headerEnd < 0)
        return std::nullopt;
    Copy copy;
    qint64 length = -1;
    bool encodingGiven = false;
    const QList<QByteArray> lines = file.left(headerEnd).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0)
            return std::nullopt;
        const QByteArray key = line.left(colon);
        const QByteArray value = line.mid(colon + 2);
        bool ok = true;
        if (key == "path") {
            copy.path = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        } else if (key == "encoding") {
            const std::optional<Encoding> e = encodingNamed(value);
            if (!e)
                return std::nullopt;
            copy.encoding = *e;
            encodingGiven = true;
        } else if (key == "caret") {
            copy.caret = value.toInt(&ok);
        } else if (key == "changed") {
            copy.changed = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
            ok = copy.changed.isValid();
        } else if (key == "disk") {
            const QList<QByteArray> f = value.split(' ');
            // The seven fields serialize() writes, in its order: five numbers, the digest or "-",
            // and the existed flag. Change both functions together.
            if (f.size() != 7)
                return std::nullopt;
            PageFile::FileVersion &v = copy.version;
            v.known = true;
            bool good[5];
            v.device = f[0].toULongLong(&good[0]);
            v.inode = f[1].toULongLong(&good[1]);
            v.size = f[2].toLongLong(&good[2]);
            v.modified = f[3].toLongLong(&good[3]);
            v.changed = f[4].toLongLong(&good[4]);
            v.setDigest(f[5] == "-" ? QByteArray() : QByteArray::fromHex(f[5]));
            v.existed = f[6] == "1";
            ok = std::all_of(std::begin(good), std::end(good), [](bool b) { return b; });
        } else if (key == "length") {
            length = value.toLongLong(&ok);
        }
        // Keys a later version adds are passed over.
        if (!ok)
            return std::nullopt;
    }
    copy.bytes = file.mid(headerEnd + 2);
    // A copy cut short fails here: "length: 5" with three bytes after the header is refused, and
    // so is a missing length, which stays -1. The encoding must be named, as the bytes cannot be
    // read reliably without it. A missing path, caret or disk line is accepted and leaves the
    // defaults.
    if (!encodingGiven || length != copy.bytes.size() || !copy.changed.isValid())
        return std::nullopt;
    return copy;
}

QString defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the folder would otherwise depend on the working
    // directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/corvane/recovery");
}

Store::Store(const QString &folder)
    : m_folder(folder)
{
    // Made 0700 as it is made, so that no other user sees what the pages held even for a moment.
    const mode_t mask = ::umask(0077);
    // The mask holds for the whole process, so it is put back right after this call. It does
    // nothing for a folder that already exists, which the chmod() below covers.
    const bool made = QDir().mkpath(m_folder);
    ::umask(mask);
    if (!made)
        return;
    ::chmod(native(m_folder).constData(), 0700);
    // The random part keeps owners apart when the system gives a process number out again. It is
    // padded to 16 hex digits: 255 becomes 00000000000000ff.
    m_owner = QStringLiteral("%1.%2")
                  .arg(::getpid())
                  .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    m_lockFd = lockFile(m_folder + QLatin1Char('/') + m_owner + LockSuffix);
}

Store::~Store()
{
    // Called without files it deletes no copy: orphans neither adopted nor discarded stay in the
    // folder, and a later start can claim them again.
    finishClaims();
    if (m_lockFd < 0)
        return;
    // Copies left are kept for the next start; with none, the lock file goes too.
    const QStringList left = QDir(m_folder).entryList(
        { m_owner + QLatin1String("-*") + CopySuffix }, QDir::Files | QDir::Hidden);
    if (left.isEmpty())
        ::unlink(native(m_folder + QLatin1Char('/') + m_owner + LockSuffix).constData());
    ::close(m_lockFd);
}

QString Store::fileFor(int page) const
{
    return QStringLiteral("%1/%2-%3%4").arg(m_folder, m_owner).arg(page).arg(CopySuffix);
}

void Store::write(int page, const Copy &copy)
{
    if (!isUsable())
        return;
    const QString file = fileFor(page);
    // The safe save keeps a file's permissions: made 0600 first, the copy stays so.
    const int fd = ::open(native(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // From a page's second write on, O_EXCL makes the open fail because the copy is there, and the
    // save replaces it.
    if (fd >= 0)
        ::close(fd);
    PageFile::save(file, serialize(copy));
}

void Store::remove(int page)
{
    if (isUsable())
        ::unlink(native(fileFor(page)).constData());
}

void Store::removeAll()
{
    if (!isUsable())
        return;
    QDir dir(m_folder);
    for (const QString &name : dir.entryList({ m_owner + QLatin1String("-*") + CopySuffix }, QDir::Files))
        ::unlink(native(dir.filePath(name)).constData());
}

QList<Found> Store::claimOrphans()
{
    QList<Found> found;
    if (!isUsable())
        return found;
    QDir dir(m_folder);
    QStringList owners;
    for (const QString &name :
        dir.entryList({ QLatin1String("*") + LockSuffix, QLatin1String("*") + CopySuffix },
            QDir::Files | QDir::Hidden)) {
        // Locks and copies both name their owner, so each owner is listed once, and this store's
        // own files are left out.
        const QString owner = ownerOf(name);
        if (!owner.isEmpty() && owner != m_owner && !owners.contains(owner))
            owners << owner;
    }
    for (const QString &owner : owners) {
        // Claimed by an earlier call and not finished yet: its copies have been offered already.
        if (std::any_of(m_claims.cbegin(), m_claims.cend(), [&](const Claim &c) { return c.owner == owner; }))
            continue;
        const QString lockName = dir.filePath(owner + LockSuffix);
        const int fd = lockFile(lockName);
        if (fd < 0)
            continue; // its frame is running
        // The descriptor stays open in the claim, so no other program can take these copies before
        // finishClaims().
        m_claims << Claim { owner, fd };
        for (const QString &name : dir.entryList({ owner + QLatin1String("-*") + CopySuffix }, QDir::Files)) {
            const QString file = dir.filePath(name);
            QFile in(file);
            std::optional<Copy> copy;
            if (in.open(QIODevice::ReadOnly))
                copy = parse(in.readAll());
            // An empty file is a copy made but killed before its first write: nothing to offer.
            if (copy)
                found << Found { file, *copy };
            else
                ::unlink(native(file).constData());
        }
    }
    // Oldest change first.
    std::sort(found.begin(), found.end(),
        [](const Found &a, const Found &b) { return a.copy.changed < b.copy.changed; });
    return found;
}

bool Store::adopt(const QString &file, int page)
{
    // Renaming within the folder moves the copy to this store's owner in one step, replacing any
    // copy the page already had. Do it before finishClaims(): until then the old owner's lock
    // keeps others away from the file.
    return isUsable() && ::rename(native(file).constData(), native(fileFor(page)).constData()) == 0;
}

void Store::finishClaims(const QStringList &files)
{
    for (const QString &file : files)
        ::unlink(native(file).constData());
    const QDir dir(m_folder);
    // The list is emptied before the loop, so a second call, such as the destructor's, closes no
    // descriptor twice.
    for (const Claim &claim : std::exchange(m_claims, {})) {
        // Removed while still held, so that no other frame claims an owner with nothing left.
        if (dir.entryList({ claim.owner + QLatin1String("-*") + CopySuffix }, QDir::Files).isEmpty())
            ::unlink(native(dir.filePath(claim.owner + LockSuffix)).constData());
        ::close(claim.fd);
    }
}

Writer::Writer(Store &store)
    : m_store(store)
    , m_thread([this] { run(); })
{
}

Writer::~Writer()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex: otherwise run() could test its condition, miss the change and then
        // sleep through the notification.
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void Writer::write(int page, Copy copy, QString rawText)
{
    {
        const std::lock_guard lock(m_mutex);
        // One job waits for each page, and a newer one takes its place. Three writes made while
        // the thread is busy elsewhere cost one save, of the last text, and a remove() cancels a
        // write still waiting.
        m_jobs[page] = Job { false, std::move(copy), std::move(rawText) };
    }
    m_wake.notify_one();
}

void Writer::remove(int page)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs[page] = Job { true, {}, {} };
    }
    m_wake.notify_one();
}

void Writer::flush()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: run() takes a job out before doing it, and m_busy covers that
    // time.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

quint64 Writer::written() const
{
    const std::lock_guard lock(m_mutex);
    return m_written;
}

void Writer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Whatever is still asked is done before the thread ends: a clean exit loses no copy.
        if (m_jobs.empty() && m_stop)
            return;
        auto next = m_jobs.begin();
        const int page = next->first;
        Job job = std::move(next->second);
        m_jobs.erase(next);
        m_busy = true;
        // The disk work is done unlocked, so write() and remove() need not wait for a slow save.
        // The job was moved out of the queue first, so a new one for the same page can be queued
        // meanwhile.
        lock.unlock();
        bool wrote = false;
        if (job.remove) {
            m_store.remove(page);
        } else {
            // Encoding happens here rather than in write(), which keeps its cost off the calling
            // thread. The raw text separates lines with U+2029, and each is written as the page's
            // own line break.
            job.copy.bytes
                = job.copy.encoding.encodeLines(job.rawText, QChar::ParagraphSeparator, job.copy.lineBreak);
            try {
                m_store.write(page, job.copy);
                wrote = true;
            } catch (...) {
                // A full disk or a folder taken away: the next change tries again.
            }
        }
        lock.lock();
        m_busy = false;
        // Failed writes and removals are not counted, so written() tells how many copies reached
        // the disk.
        if (wrote)
            ++m_written;
        // Checked under the lock, after m_busy is cleared, so flush() wakes to a condition that
        // holds.
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

} // namespace Recovery

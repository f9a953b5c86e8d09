#pragma once

#include "pageformat/encoding.h"
#include "pageformat/pagefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// Recovery copies: what a changed page held, kept in the user's state folder so that a frame that
// dies loses no typing. Qt Core only; the page window's watcher and the start-up box are above.
namespace Recovery {

// What one copy holds. A copy file is a short header of "key: value" lines in UTF-8, an empty
// line, then the page's bytes exactly as Save would write them (line breaks and byte order mark
// included):
//
//   corvane-recovery 1
//   path: /home/me/my%20page.htm     (UTF-8, percent-encoded; empty for a page without a name)
//   encoding: UTF-8 | UTF-8 BOM | Windows-1252
//   caret: 1234                      (the caret's position in the page, a line break counting two)
//   changed: 2026-12-26T09:54:29.123Z
//   disk: device inode size modified changed digest existed   (the file's version when read)
//   length: 5678                     (how many bytes follow the empty line)
//
// A file that does not parse, or holds fewer or more bytes than its length says, is no copy.
struct Copy
{
    QString path;
    Encoding encoding;
    int caret = 0;
    QDateTime changed;
    PageFile::FileVersion version;
    // The page's line break, which the writer's thread writes into bytes; the bytes say it again
    // when read back, so the header leaves it out.
    LineBreak lineBreak;
    QByteArray bytes;
};

QByteArray serialize(const Copy &copy);
std::optional<Copy> parse(const QByteArray &file);

// $XDG_STATE_HOME/corvane/recovery, or ~/.local/state/corvane/recovery when it is unset or not
// absolute.
QString defaultFolder();

// A copy found on disk, with the file it is in.
struct Found
{
    QString file;
    Copy copy;
};

// One frame's copies in the folder. While it lives the frame holds an exclusive flock on its own
// lock file, "<owner>.lock"; its copies are "<owner>-<page>.copy". A lock that another process can
// take belongs to a frame that is no longer running: its copies are orphans. Claiming them takes
// that lock too, so no other frame can take them meanwhile.
class Store
{
public:
    explicit Store(const QString &folder = defaultFolder());
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    const QString &folder() const { return m_folder; }
    // False when the folder or the lock could not be made: nothing is written then.
    bool isUsable() const { return m_lockFd >= 0; }
    QString fileFor(int page) const;

    // Writes the copy through the page's own safe save: the old copy or the new one, never a mix.
    // Safe to call from any one thread at a time. Throws as a save does.
    void write(int page, const Copy &copy);
    void remove(int page);
    // Removes every copy of this frame's.
    void removeAll();

    // The copies of frames that are no longer running, oldest change first; their owners' locks are
    // held from now until finishClaims().
    QList<Found> claimOrphans();
    // Makes a claimed copy this frame's own page's, by renaming it: at every moment the copy is under
    // one name or the other, so a crash meanwhile neither loses it nor offers it twice.
    bool adopt(const QString &file, int page);
    // Removes the claimed copies in files, lets the others go for the next start, and removes the
    // lock files of owners left with no copy.
    void finishClaims(const QStringList &files = {});

private:
    QString m_folder;
    QString m_owner;
    int m_lockFd = -1;
    struct Claim
    {
        QString owner;
        int fd;
    };
    QList<Claim> m_claims;
};

// Writes and removes copies on a thread of its own, the newest request for a page replacing one
// not yet done. The page's text goes across as the document holds it; turning it into the file's
// bytes is done there, so the thread that handles keys only takes the text.
class Writer
{
public:
    explicit Writer(Store &store);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // rawText is the document's raw text (blocks end in U+2029); copy.bytes is left empty.
    void write(int page, Copy copy, QString rawText);
    void remove(int page);
    // Waits until every request made so far is done.
    void flush();
    // How many copies were written.
    quint64 written() const;

private:
    struct Job
    {
        bool remove = false;
        Copy copy;
        QString rawText;
    };
    void run();

    Store &m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<int, Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    quint64 m_written = 0;
    std::thread m_thread;
};

} // namespace Recovery

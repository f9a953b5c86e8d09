#pragma once

#include "pageformat/encoding.h"
#include "pageformat/linebreaks.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Page files on disk: the size test, loading and safe saving. Errors are thrown (pageformat/error.h).
namespace PageFile {

// With 32 KB pages, files above this size are refused before anything is read.
inline constexpr qint64 SizeLimit = 32768;
// With 32 KB pages, the most a page can hold: the bytes of its file, each line break as it writes it.
inline constexpr qint64 TextLimit = 32758;
// Without them, the most a page file and a page may hold.
inline constexpr qint64 LargePageLimit = 16 * 1024 * 1024;

// The limits a page is held to: 32 KB pages, as always, or pages of up to 16 MiB.
struct Limits
{
    // Larger files are refused by the size test, with the file-too-big box.
    qint64 fileSize = SizeLimit;
    // The most bytes a page's file holds, its line breaks as it writes them and the byte order mark
    // included; a file that would pass it is refused with "Text greater than 32K".
    qint64 text = TextLimit;

    static constexpr Limits smallPages() { return { SizeLimit, TextLimit }; }
    static constexpr Limits largePages() { return { LargePageLimit, LargePageLimit }; }
    bool arePageSized() const { return fileSize == SizeLimit; }
    // What the file-too-big box says.
    QString tooBigMessage() const;

    bool operator==(const Limits &) const = default;
};

// What a window knows of the file it last read or wrote, to tell later whether another program
// has changed it since.
struct FileVersion
{
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0; // status change, nanoseconds: unlike the modification time, no program sets it back
    bool existed = true;

    // The digest of the file's bytes; empty where none was taken. Safe to ask from any thread.
    QByteArray digest() const;
    void setDigest(const QByteArray &digest);
    // The digest of bytes, worked out when first asked for: a save, which a large page's digest
    // would slow by milliseconds, leaves it to the rare check that needs it or to the recovery
    // copies' thread. Until then the version holds the bytes (shared, not copied).
    void digestWhenAsked(const QByteArray &bytes);

    // A name with no file behind it yet.
    static FileVersion absent()
    {
        FileVersion v;
        v.known = true;
        v.existed = false;
        return v;
    }

private:
    // Shared by the copies of a version.
    struct Digest;
    std::shared_ptr<Digest> m_digest;
};

// The size test: opens the file for reading only and returns its size in bytes. A folder, device,
// pipe or socket is refused with "File access denied" without waiting on it.
qint64 measure(const QString &path);

// A page file as read: its text with '\n' as the only line break (CR, LF and CR LF all end a line),
// the encoding its bytes were found to be in, the line break it uses most, and what was read.
struct Loaded
{
    QString text;
    Encoding encoding;
    LineBreak lineBreak;
    FileVersion version;
};

// Reads a page file, in the encoding its bytes tell unless one is given (a UTF-8 text holding
// U+2029, U+FDD0 or U+FDD1 is read as Windows-1252, so that it saves back as it was): "Text
// greater than 32K" when the page would hold more than the limits let it (counted as it will be
// saved: its encoding, byte order mark and line break), "File contains NUL characters" for a file
// the page memo could not hold.
Loaded load(const QString &path, Limits limits, std::optional<Encoding> encoding = std::nullopt);

// The bytes of a page's file for its text with '\n' breaks: in its encoding, with its byte order
// mark, each break written as lineBreak.
QByteArray fileBytes(QStringView text, Encoding encoding, LineBreak lineBreak);

// Writes bytes as the whole new content of path (through a symbolic link, to its target) and
// returns what is on disk then. The bytes go to a new file beside the old one, which replaces it
// only once every byte is on the disk: the old file stays whole whatever happens before, a killed
// program included. A target that is not a regular file, or that no one may write, is refused
// before anything is written, as is a folder that cannot take a new file. The replaced file's
// permission bits, owner and group are kept where the process may set them. The new file is held
// locked while it has its temporary name; once the folder is synced, temporary files there that no
// save holds locked (left by saves that were killed) are removed.
FileVersion save(const QString &path, const QByteArray &bytes);

// Waits until the folders of the pages saved are synced: save() returns once the new bytes are on
// the disk under the page's name, and syncs the folder, for the rename to outlast a crash of the
// computer, in the background, and then removes what killed saves left there. The program waits
// before it ends.
void waitForFolderSyncs();

// True when the file at path is no longer the one version describes: replaced, its bytes changed,
// or made where there was none. A file only touched keeps its version (with the new times); one
// that was removed, or is no regular file, counts as unchanged: saving puts it back, or refuses
// it, without a question.
bool changedSince(const QString &path, FileVersion &version);

// Lets a test watch a save at the point where the new bytes are written and synced under their
// temporary name and the old file is still whole.
class SaveWatcher
{
public:
    virtual ~SaveWatcher() = default;
    virtual void written(const QString &target) = 0;

    // Installs a watcher (not owned) and returns the one it replaces; nullptr removes it.
    static SaveWatcher *install(SaveWatcher *watcher);
};

} // namespace PageFile

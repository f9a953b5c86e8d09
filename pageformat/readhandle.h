#pragma once

#include <QString>

#include <sys/stat.h>

// A file opened for reading only, without ever blocking: a FIFO, socket or device put where a file
// is expected is refused, not waited on. Errors are thrown (pageformat/error.h); a failed open leaves
// the handle closed with errno telling why.
class ReadHandle
{
public:
    // A name that cannot reach the file it names throws "Invalid filename".
    explicit ReadHandle(const QString &path);
    ~ReadHandle();
    ReadHandle(const ReadHandle &) = delete;
    ReadHandle &operator=(const ReadHandle &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // The status of a regular file; anything else gives "File access denied".
    struct stat regularFileStatus() const;
    qint64 regularFileSize() const { return qint64(regularFileStatus().st_size); }
    // Up to size bytes; 0 at the end of the file.
    qint64 read(char *data, qint64 size);
    // What is left of the file, but never more than limit + 1 bytes: that one byte more tells a
    // file that is larger than the limit (or grew since it was measured) without reading it all.
    QByteArray readAtMost(qint64 limit);
    void close();

private:
    int m_fd;
};

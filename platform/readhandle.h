#pragma once

#include <QString>

// A file opened for reading only, without ever blocking: a FIFO or device put where a file is
// expected is refused, not waited on. Errors are thrown (platform/error.h).
class ReadHandle
{
public:
    explicit ReadHandle(const QString &path);
    ~ReadHandle();
    ReadHandle(const ReadHandle &) = delete;
    ReadHandle &operator=(const ReadHandle &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Size of a regular file; anything else gives "File access denied".
    qint64 regularFileSize() const;
    // Up to size bytes; 0 at the end of the file.
    qint64 read(char *data, qint64 size);
    void close();

private:
    int m_fd;
};

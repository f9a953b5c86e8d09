/*
 * Opens a file by descriptor and reads it, turning system calls that fail after the open into
 * thrown errors. A failed open itself throws nothing, so isOpen() is asked first;
 * regularFileStatus() then refuses whatever is not a regular file.
 */
#include "pageformat/readhandle.h"

#include "pageformat/error.h"
#include "pageformat/filenames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int openForReading(const QByteArray &native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // stat() may change errno, so both branches set it anew for the caller.
    if (fd < 0 && errno == ENXIO) {
        // A socket cannot be opened at all; it is there, it is just not a file.
        struct stat st
        {
        };
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            errno = EACCES;
        else
            errno = ENXIO;
    }
    return fd;
}

} // namespace

ReadHandle::ReadHandle(const QString &path)
    : m_fd(openForReading(nativeFileName(path)))
{
}

ReadHandle::~ReadHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

struct stat ReadHandle::regularFileStatus() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        InOutError::raise(errno);
    if (!S_ISREG(st.st_mode))
        throw InOutError(InOutError::AccessDenied);
    return st;
}

qint64 ReadHandle::read(char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            InOutError::raise(errno);
    }
}

QByteArray ReadHandle::readAtMost(qint64 limit)
{
    QByteArray data(limit + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < data.size()) {
        // One call may return less than asked, so reading goes on until the buffer is full or the
        // file ends.
        const qint64 n = read(data.data() + got, data.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(got);
    return data;
}

void ReadHandle::close()
{
    // Forgotten before it is closed, so that the destructor does not close the number again when
    // the error is thrown.
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        InOutError::raise(errno);
}

/*
 * Wraps a POSIX descriptor that close gives up with its errors reported, or the destructor
 * silently.
 */
#include "platform/readhandle.h"

#include "platform/error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A failed open does not throw: it leaves -1, which isOpen reports.
ReadHandle::ReadHandle(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
}

ReadHandle::~ReadHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 ReadHandle::regularFileSize() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        InOutError::raise(errno);
    if (!S_ISREG(st.st_mode))
        throw InOutError(InOutError::AccessDenied);
    return qint64(st.st_size);
}

qint64 ReadHandle::read(char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(size));
        if (n >= 0)
            return n;
        // A signal that interrupts the call before any byte arrives only repeats it.
        if (errno != EINTR)
            InOutError::raise(errno);
    }
}

void ReadHandle::close()
{
    const int fd = m_fd;
    // Cleared first, so the destructor cannot close the number again if this throws.
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        InOutError::raise(errno);
}

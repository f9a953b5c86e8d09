#include "wizard/textfilereader.h"

#include "platform/ansi.h"
#include "platform/error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char CtrlZ = 26;

} // namespace

TextFileReader::TextFileReader(const QString &path)
{
    // Non-blocking so that a pipe or device put in the file's place cannot hang the editor.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        InOutError::raise(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        InOutError::raise(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw InOutError(InOutError::AccessDenied);
    }
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextFileReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    m_buffer.clear();
    m_pos = 0;
    while (!m_exhausted) {
        char chunk[8192];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            InOutError::raise(errno);
        }
        if (n == 0) {
            m_exhausted = true;
            break;
        }
        m_buffer.append(chunk, n);
        return true;
    }
    return false;
}

bool TextFileReader::atEnd()
{
    return !fill() || m_buffer.at(m_pos) == CtrlZ;
}

QString TextFileReader::readLine()
{
    QByteArray line;
    while (fill()) {
        const char c = m_buffer.at(m_pos);
        if (c == CtrlZ)
            break;
        ++m_pos;
        if (c == '\n')
            break;
        if (c == '\r') {
            if (fill() && m_buffer.at(m_pos) == '\n')
                ++m_pos;
            break;
        }
        if (c == '\0')
            throw Error(QStringLiteral("File contains NUL characters"));
        line.append(c);
    }
    return Ansi::decode(line);
}

void TextFileReader::close()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
        InOutError::raise(errno);
}

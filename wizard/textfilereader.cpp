/*
 * Splits a file into lines from one buffer of at most 8192 bytes, which atEnd() and readLine()
 * both refill through fill() and read at a shared position.
 */
#include "wizard/textfilereader.h"

#include "platform/ansi.h"
#include "platform/error.h"

#include <cerrno>

namespace {

constexpr char CtrlZ = 26;

} // namespace

TextFileReader::TextFileReader(const QString &path)
    : m_file(path)
{
    if (!m_file.isOpen())
        InOutError::raise(errno);
    m_file.regularFileSize();
}

bool TextFileReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    m_buffer.clear();
    m_pos = 0;
    while (!m_exhausted) {
        char chunk[8192];
        const qint64 n = m_file.read(chunk, sizeof chunk);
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
        // Ctrl+Z stays unread, so atEnd() remains true and later calls get no further.
        if (c == CtrlZ)
            break;
        ++m_pos;
        if (c == '\n')
            break;
        if (c == '\r') {
            // A CR can be the last byte of a chunk; fill() then loads the next one, or its leading
            // LF would count as an extra empty line.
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
    m_file.close();
}

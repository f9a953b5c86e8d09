#include "wizard/importedtext.h"

#include "pageformat/windows1252.h"
#include "pageformat/error.h"
#include "pageformat/pagefile.h"
#include "pageformat/readhandle.h"

#include <cerrno>
#include <utility>

namespace {

constexpr char CtrlZ = 26;

// The limit the picker's size test applies, so OK accepts what the pick accepted.
constexpr qint64 SizeLimit = PageFile::SizeLimit;

} // namespace

ImportedText ImportedText::read(const QString &path)
{
    ImportedText text;
    try {
        ReadHandle file(path);
        if (!file.isOpen())
            InOutError::raise(errno);
        // Refuses a FIFO or device put in the file's place before anything is read from it.
        file.regularFileSize();
        // The file may have grown since it was measured, even since this very moment: the read
        // itself is the bound, one byte past the limit telling a file that is too big.
        QByteArray bytes(SizeLimit + 1, Qt::Uninitialized);
        qint64 got = 0;
        while (got < bytes.size()) {
            const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        file.close();
        if (got > SizeLimit) {
            text.m_tooBig = true;
        } else {
            bytes.truncate(got);
            text.m_bytes = std::move(bytes);
        }
    } catch (const Error &) {
        text.m_error = std::current_exception();
    }
    return text;
}

void ImportedText::lines(const LineSink &add) const
{
    if (m_error)
        std::rethrow_exception(m_error);
    if (m_tooBig)
        throw Error(QStringLiteral("File to big (greater than 32 Kb)"));
    const qsizetype ctrlZ = m_bytes.indexOf(CtrlZ);
    const qsizetype end = ctrlZ < 0 ? m_bytes.size() : ctrlZ;
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && m_bytes.at(stop) != '\r' && m_bytes.at(stop) != '\n')
            ++stop;
        const QByteArrayView line(m_bytes.constData() + pos, stop - pos);
        if (line.contains('\0'))
            throw Error(QStringLiteral("File contains NUL characters"));
        pos = stop;
        if (pos < end)
            pos += m_bytes.at(pos) == '\r' && pos + 1 < end && m_bytes.at(pos + 1) == '\n' ? 2 : 1;
        add(Windows1252::decode(line));
    }
}

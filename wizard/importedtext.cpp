#include "wizard/importedtext.h"

#include "pageformat/encoding.h"
#include "pageformat/error.h"
#include "pageformat/linebreaks.h"
#include "pageformat/pagefile.h"
#include "pageformat/readhandle.h"

#include <cerrno>
#include <utility>

namespace {

constexpr char CtrlZ = 26;

} // namespace

ImportedText ImportedText::read(const QString &path, PageFile::Limits limits)
{
    // The limit the picker's size test applies, so OK accepts what the pick accepted.
    const qint64 sizeLimit = limits.fileSize;
    ImportedText text;
    text.m_pageSized = limits.arePageSized();
    try {
        ReadHandle file(path);
        if (!file.isOpen())
            InOutError::raise(errno);
        // Refuses a FIFO or device put in the file's place before anything is read from it.
        file.regularFileSize();
        // The file may have grown since it was measured, even since this very moment: the read
        // itself is the bound.
        QByteArray bytes = file.readAtMost(sizeLimit);
        file.close();
        if (bytes.size() > sizeLimit)
            text.m_tooBig = true;
        else
            text.m_bytes = std::move(bytes);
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
        throw Error(m_pageSized ? QStringLiteral("File to big (greater than 32 Kb)")
                                : QStringLiteral("File to big (greater than 16 Mb)"));
    const qsizetype ctrlZ = m_bytes.indexOf(CtrlZ);
    const QByteArrayView text = QByteArrayView(m_bytes).first(ctrlZ < 0 ? m_bytes.size() : ctrlZ);
    // Read as pages are: UTF-8 when its bytes are UTF-8, else Windows-1252 byte for byte.
    const QString decoded = Encoding::detect(text).decode(LineBreaks::normalize(text));
    for (const QString &line : LineBreaks::split(decoded)) {
        if (line.contains(QChar(0)))
            throw Error(QStringLiteral("File contains NUL characters"));
        add(line);
    }
}

#pragma once

#include "pageformat/pagefile.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

// A text file to import, read whole in one bounded read before the page is made: at most the size
// limit (32768 bytes with 32 KB pages, else 16 MiB), and one byte more to tell a file that grew
// since it was picked. What stops
// the reading is kept, not thrown, so that it surfaces where the imported lines go.
class ImportedText
{
public:
    using LineSink = std::function<void(const QString &line)>;

    // Nothing to import: no lines.
    ImportedText() = default;

    // Never throws for the file's sake: a missing file ("File not found"), a FIFO or folder in its
    // place ("File access denied", refused before any read could wait on it), and so on are kept.
    static ImportedText read(const QString &path, PageFile::Limits limits = PageFile::Limits::smallPages());

    // The file held more than the size limit; none of them are kept, and lines() throws
    // "File to big (greater than 32 Kb)" (with large pages, "16 Mb").
    bool tooBig() const { return m_tooBig; }

    // Hands the lines to add, one by one: CR, LF and CR LF each end a line, Ctrl+Z ends the text,
    // and a line break at the very end makes no further empty line. The bytes are read in the
    // encoding a page file of them would be opened in. Throws what stopped the reading; a line holding a NUL
    // byte throws "File contains NUL characters" (the page memo cannot hold one) once the lines
    // before it are handed.
    void lines(const LineSink &add) const;

private:
    QByteArray m_bytes;
    std::exception_ptr m_error;
    bool m_tooBig = false;
    bool m_pageSized = true;
};

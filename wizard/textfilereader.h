#pragma once

#include "platform/readhandle.h"

#include <QByteArray>
#include <QString>

// Reads a text file line by line: CR, LF and CR LF each end a line, Ctrl+Z ends the text, and a
// line break at the very end makes no further empty line. Bytes are decoded one to one from
// Windows-1252, as page files are. Errors are thrown (platform/error.h).
class TextFileReader
{
public:
    // Opens the file for reading; a missing file throws "File not found", and so on.
    explicit TextFileReader(const QString &path);
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    // True at the end of the file or at a Ctrl+Z.
    bool atEnd();
    // The next line without its line break. A line holding a NUL byte throws
    // "File contains NUL characters": the page memo cannot hold one.
    QString readLine();
    void close();

private:
    // Makes sure a byte is buffered at m_pos unless the file is exhausted.
    bool fill();

    ReadHandle m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_exhausted = false;
};

#pragma once

#include "pageformat/encoding.h"
#include "pageformat/linebreaks.h"
#include "pageformat/pagefile.h"

#include <QList>
#include <QString>

// What a page may hold, by its encoding and line break: only characters its file can store (any
// other becomes its character reference), never more than capacity() bytes of the file, a line break
// counting as the bytes the file writes for it (CR LF two, LF or CR one). Memo text is text as the page memo
// holds it: storable characters with '\n' line breaks.
class PageRules
{
public:
    explicit PageRules(Encoding encoding = Encoding::windows1252(), LineBreak lineBreak = LineBreak::crLf())
        : m_encoding(encoding)
        , m_lineBreak(lineBreak)
    {
    }

    // The limits every page is held to: 32 KB pages unless set otherwise.
    static PageFile::Limits limits();
    static void setLimits(PageFile::Limits limits);
    // The most the page holds: bytes of its file, its line breaks and a byte order mark included.
    static int capacity();
    // Whether a page whose file holds pageBytes can take added bytes where removed bytes go out. A
    // change that does not grow the page always can: a page over the limit, as a large page is once
    // 32 KB pages are chosen again, may still shrink.
    static bool fits(qsizetype pageBytes, qsizetype removed, qsizetype added);
    // Length of memo text in characters, a line break counting as two.
    static int pageLength(QStringView memoText);
    // False for memo text that QTextCursor::insertText() does not put in as it is: with a half of a
    // surrogate pair, which may join a neighbour, or a character it turns into a line break.
    static bool insertsAsItIs(QStringView memoText);

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    // The line break the page's file writes: its file's, or CR LF for a new page.
    LineBreak lineBreak() const { return m_lineBreak; }
    void setLineBreak(LineBreak lineBreak) { m_lineBreak = lineBreak; }

    // Converts text in page form (any line breaks) into memo text.
    QString toMemoText(QStringView text) const;
    // Length of memo text in the page's file, in bytes, the byte order mark not counted.
    int fileLength(QStringView memoText) const;
    // Bytes of a file that holds just the memo text: the byte order mark counted.
    int pageFileLength(QStringView memoText) const;

    // A character the page's encoding cannot hold, at [from, to) of a line, and what takes its place.
    struct Replacement
    {
        qsizetype from;
        qsizetype to;
        QString text;
    };
    // The characters of a line, in order, that the encoding stores as references.
    QList<Replacement> replacementsIn(QStringView line) const;

private:
    Encoding m_encoding;
    LineBreak m_lineBreak;
};

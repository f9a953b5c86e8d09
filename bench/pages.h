#pragma once

#include <QByteArray>
#include <QString>

// The pages the cases run on: hand-written HTML with tags, accented letters and CR LF line ends,
// exactly as full as a page may be.
enum class PageKind {
    ShortLines, // about 4700 lines of a few characters: the most blocks a full page can have
    LongLines, // four lines of about 8190 characters each
    Utf8ShortLines, // short lines in UTF-8, with a charset declaration and Greek letters
    // What the preview renders: light text on a dark body, in
    Paragraphs, // paragraphs with bold, italic and links
    Pictures, // the same, a picture (photo.png, beside the page) after every 30
    Table, // one table of about 600 rows
    // Past 32 KB, which the cases open with 32 KB pages off:
    LargeHtml, // 1 MiB of a documentation page's HTML, short lines with LF, as web projects keep it
};

// True for the pages larger than 32 KB.
inline bool isLarge(PageKind kind)
{
    return kind == PageKind::LargeHtml;
}

// What the table calls the page.
QString pageName(PageKind kind);

// The page's file: PageFile::TextLimit bytes (a large page's own size) less room, which a case
// leaves for what its command adds, so that the page is full once the command has run.
QByteArray pageFile(PageKind kind, int room = 0);

// The page's text as a bare editor holds it, decoded, with '\n' line breaks.
QString pageText(PageKind kind, int room = 0);

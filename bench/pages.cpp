#include "pages.h"

#include "pageformat/pagefile.h"

#include <QList>

namespace {

// The lines of a short-lined page, repeated: tags and words as they come when each goes on a
// line of its own. Windows-1252 bytes, five characters a line on average.
const QList<QByteArray> ShortLines = {
    "<P>",
    "Caf\xE9",
    "cr\xE8me",
    "<B>s\xFBr</B>",
    "br\xFBl\xE9"
    "e",
    "<BR>",
    "\xE9t\xE9",
    "</P>",
    "<HR>",
    "na\xEFve",
    "<LI>",
    "o\xF9?",
    "<A HREF=#>",
};

// The same lines in UTF-8, a Greek word among them.
const QList<QByteArray> Utf8Lines = {
    "<P>",
    "Caf\xC3\xA9",
    "cr\xC3\xA8me",
    "<B>s\xC3\xBBr</B>",
    "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
    "<BR>",
    "\xC3\xA9t\xC3\xA9",
    "</P>",
    "<HR>",
    "na\xC3\xAFve",
    "<LI>",
    "o\xC3\xB9?",
    "<A HREF=#>",
};

// What the long lines are made of: one line's worth, repeated.
const QByteArray LongLinePiece = "<P>Caf\xE9 cr\xE8me br\xFBl\xE9"
                                 "e, <B>s\xFBr</B> <A HREF=\"#a\">\xE9t\xE9</A> na\xEFve.</P> ";

const QByteArray Paragraph
    = "<p>Some <B>bold</B> and <I>italic</I> text with <A HREF=\"page.htm\">a link</A> &amp; more.";
const QByteArray Body = "<HTML><BODY text=\"#FFFFFF\" bgcolor=\"#000000\">";

// A documentation page's sections, as a generator writes them: headings, paragraphs broken at about
// 70 characters, lists, code and a table, with LF.
const QByteArray Section = "<h2 id=\"s\">Options and their Caf\xE9 cr\xE8me defaults</h2>\n"
                           "<p>The program reads its settings from the file named below; each\n"
                           "line holds one <code>name=value</code> pair, and a value may be\n"
                           "quoted. See <a href=\"config.html#files\">the files section</a> for\n"
                           "where it looks first, and <em>na\xEFve</em> readers &amp; others.</p>\n"
                           "<ul>\n"
                           "<li><b>--verbose</b>: says more about each step</li>\n"
                           "<li><b>--quiet</b>: says nothing but errors</li>\n"
                           "</ul>\n"
                           "<pre>\n"
                           "  $ program --verbose input.txt &gt; output.txt\n"
                           "</pre>\n"
                           "<table>\n"
                           "<tr><th>Name</th><th>Default</th></tr>\n"
                           "<tr><td>width</td><td>80</td></tr>\n"
                           "</table>\n";
constexpr qsizetype LargePageSize = 1024 * 1024;

// Lines in turn, CR LF between them, until the page holds exactly limit bytes: the last line is
// filled up with letters where the next line would not fit. A page that ends in a line of its own
// (the HTML's end) is filled up with blanks before it instead.
QByteArray linesUpTo(
    const QList<QByteArray> &lines, QByteArray page, qsizetype limit, const QByteArray &end = {})
{
    const qsizetype endSize = end.isEmpty() ? 0 : 2 + end.size();
    for (qsizetype i = 0;; ++i) {
        const QByteArray &line = lines.at(i % lines.size());
        if (page.size() + 2 + line.size() + endSize > limit)
            break;
        page += "\r\n" + line;
    }
    if (end.isEmpty())
        return page + QByteArray(limit - page.size(), 'x');
    return page + QByteArray(limit - page.size() - endSize, ' ') + "\r\n" + end;
}

} // namespace

QString pageName(PageKind kind)
{
    switch (kind) {
    case PageKind::ShortLines:
        return QStringLiteral("short lines");
    case PageKind::LongLines:
        return QStringLiteral("4 long lines");
    case PageKind::Utf8ShortLines:
        return QStringLiteral("UTF-8, short");
    case PageKind::Paragraphs:
        return QStringLiteral("paragraphs");
    case PageKind::Pictures:
        return QStringLiteral("pictures");
    case PageKind::Table:
        return QStringLiteral("table");
    case PageKind::LargeHtml:
        return QStringLiteral("1 MiB of HTML");
    }
    return QString();
}

QByteArray pageFile(PageKind kind, int room)
{
    const qsizetype limit = (isLarge(kind) ? LargePageSize : PageFile::TextLimit) - room;
    switch (kind) {
    case PageKind::ShortLines:
        return linesUpTo(ShortLines, "<HTML>", limit);
    case PageKind::Utf8ShortLines:
        return linesUpTo(Utf8Lines, "<HTML>\r\n<META charset=\"utf-8\">", limit);
    case PageKind::LongLines: {
        // Four lines as long as each other, the last one taking what is left over.
        const qsizetype length = (limit - 3 * 2) / 4;
        QByteArray line;
        while (line.size() < length)
            line += LongLinePiece;
        line.truncate(length);
        QByteArray page = line + "\r\n" + line + "\r\n" + line + "\r\n" + line;
        return page + QByteArray(limit - page.size(), 'x');
    }
    case PageKind::Paragraphs:
        return linesUpTo({ Paragraph }, Body, limit, "</BODY></HTML>");
    case PageKind::Pictures: {
        QList<QByteArray> lines(30, Paragraph);
        lines << "<IMG SRC=\"photo.png\">";
        return linesUpTo(lines, Body, limit, "</BODY></HTML>");
    }
    case PageKind::Table:
        return linesUpTo({ "<tr><td>cell</td><td><B>bold</B></td><td>1.5</td></tr>" },
            Body + "\r\n<table border=1>", limit, "</table></BODY></HTML>");
    case PageKind::LargeHtml: {
        QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n"
                          "<title>Manual</title>\n</head>\n<body>\n";
        const QByteArray end = "</body>\n</html>\n";
        while (page.size() + Section.size() + end.size() <= limit)
            page += Section;
        // Blanks make up the rest, on a line of their own.
        const qsizetype rest = limit - page.size() - end.size();
        if (rest > 0)
            page += QByteArray(rest - 1, ' ') + '\n';
        return page + end;
    }
    }
    return QByteArray();
}

QString pageText(PageKind kind, int room)
{
    const QByteArray bytes = pageFile(kind, room);
    QString text = kind == PageKind::Utf8ShortLines ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

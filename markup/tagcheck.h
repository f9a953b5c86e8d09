#pragma once

#include "pageformat/encoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the tags of a page that do not pair up as browsers read them: end tags with no open element,
// elements closed while an element inside them is still open, elements never closed, a "/>" that
// closes nothing, a </p> whose paragraph a block already ended, and a link inside a link; and a page
// with letters outside ASCII that declares no charset. Comments, attribute values, scripts and styles
// are read past. Void elements (<br>, <img>, ...) have no end tag, and elements whose end tag HTML
// lets the page leave out (<p>, <li>, <td>, <body>, ...) are closed by what follows them, so neither
// is ever reported open. Names match whatever their case.
namespace TagCheck {

enum class Finding {
    NoCharset, // letters outside ASCII, and no charset declared
    StrayEndTag, // "</B>" where no B is open
    WrongOrder, // "</B>" closes B while an element opened inside it is still open, and closed later
    LeftOpen, // never closed by its own end tag
    SlashIgnored, // "<div/>": browsers read "<div>" and the element stays open
    ParagraphEnded, // "</p>" after a block ended its paragraph, as in <p><div>...</div></p>
    LinkInLink, // "<a>" while a link is open: browsers end that link there
};

struct Problem
{
    Finding finding;
    // Where the tag's "<" is: the page's line and the column in characters, both from 1, a tab
    // counting as one, as the status bar counts them.
    int line;
    int column;
    // The tag as written, without its attributes: "</B>", "<center>".
    QString tag;
    // WrongOrder: the elements still open inside that are closed later, outermost first, as written
    // ("<I>").
    QStringList openInside = {};
    // ParagraphEnded: the start tag that ended the paragraph ("<div>"); LinkInLink: the link's ("<a>").
    // And the line it stands on.
    QString cause = {};
    int causeLine = 0;

    // What the list shows of it, e.g. "</B> closes <B> while <I> is still open".
    QString message() const;
};

// A start tag and the end tag the check pairs with it: where their "<" stand in the page (end is -1
// where no end tag of its own closes it), and the length of the element's name.
struct Pair
{
    qsizetype start;
    qsizetype end;
    qsizetype nameLength;
};

// Every element of the page as the check reads it, in the order their start tags stand.
QList<Pair> pairs(QStringView page);

// The elements open just before offset, outermost first, as written: the last is the one an end tag
// typed there closes. Nothing when offset stands inside a tag or a comment.
std::optional<QStringList> openAt(QStringView page, qsizetype offset);

// The problems of a page's text (any line breaks), in the order they stand in the page; a page
// that declares no charset and needs one is told first. The encoding is the one the page is saved
// in: a declaration counts in its first 1024 bytes, as browsers read it.
QList<Problem> check(QStringView page, Encoding encoding);

// True when the page holds a character outside ASCII and neither a byte order mark nor a charset
// declaration in its first 1024 bytes tells a browser its encoding.
bool needsCharset(QStringView page, Encoding encoding);

} // namespace TagCheck

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finds the tags of a page that do not pair up: end tags with no open element, elements closed
// while an element inside them is still open, and elements never closed. Comments, attribute values,
// scripts and styles are read past. Void elements (<br>, <img>, ...) have no end tag, and elements
// whose end tag HTML lets the page leave out (<p>, <li>, <td>, <body>, ...) are closed by what
// follows them, so neither is ever reported open. Names match whatever their case.
namespace TagCheck {

enum class Finding {
    StrayEndTag, // "</B>" where no B is open
    WrongOrder, // "</B>" closes B while an element opened inside it is still open, and closed later
    LeftOpen, // never closed by its own end tag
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
    QStringList openInside;

    // What the list shows of it, e.g. "</B> closes <B> while <I> is still open".
    QString message() const;
};

// The problems of a page's text (any line breaks), in the order they stand in the page.
QList<Problem> check(QStringView page);

// Elements that never have an end tag.
bool isVoid(QStringView name);
// Elements whose end tag may be left out.
bool endTagOptional(QStringView name);

} // namespace TagCheck

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Find and replace over a page's text, without a widget: positions are indexes into the text
// searched, and a match is always as long as the text sought.
namespace TextSearch {

struct Query
{
    QString text;
    bool matchCase = false;
    // A match may not start or end inside a word: a letter, digit or '_' of the match may not
    // touch another one just outside it.
    bool wholeWords = false;
};

enum class Direction { Forward, Backward };

struct Match
{
    qsizetype position = -1;
    // The search reached the end of the text (the start, going backward) and went on from the
    // other end to find it.
    bool wrapped = false;

    bool found() const { return position >= 0; }
};

// Forward, the first match that starts at or after from; backward, the last one that ends at or
// before from. With none there, the search goes on from the other end, over the whole text. An
// empty query finds nothing.
Match find(QStringView text, const Query &query, qsizetype from, Direction direction);

// Whether a match starts at position.
bool matchesAt(QStringView text, const Query &query, qsizetype position);

// Where each match starts, left to right, as replacing them all takes them: none overlaps the one
// before it.
QList<qsizetype> findAll(QStringView text, const Query &query);

} // namespace TextSearch

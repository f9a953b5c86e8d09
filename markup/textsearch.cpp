/*
 * Finds a query in a text, forwards or backwards, with optional letter case and whole-word rules.
 * Two helpers walk the raw occurrences in either direction and pass over those the whole-word test
 * rejects; find adds the wrap round the text's end, and findAll repeats the forward walk.
 * Positions count UTF-16 units, but the word test joins surrogate pairs into full characters
 * first.
 */
#include "markup/textsearch.h"

namespace TextSearch {

namespace {

bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing
        || QChar::category(c) == QChar::Mark_SpacingCombining;
}

// The character that ends just before position, or nothing at the start.
char32_t characterBefore(QStringView text, qsizetype position)
{
    if (position <= 0)
        return 0;
    const QChar last = text[position - 1];
    if (last.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], last);
    return last.unicode();
}

// The character that starts at position, or nothing at the end.
char32_t characterAt(QStringView text, qsizetype position)
{
    if (position >= text.size())
        return 0;
    const QChar first = text[position];
    if (first.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[position + 1]);
    return first.unicode();
}

// Both sides must be word characters, so "cat" is refused in "concat", yet "C++" is accepted in
// "C++x" because "+" is none. An outside of 0 is the text's edge and touches nothing.
bool touchesWord(char32_t inside, char32_t outside)
{
    return outside != 0 && isWordCharacter(inside) && isWordCharacter(outside);
}

// Whether the occurrence of the query's text at position counts as a match.
bool bounded(QStringView text, const Query &query, qsizetype position)
{
    if (!query.wholeWords)
        return true;
    // Relies on the match being as long as the query and lying wholly inside the text.
    const qsizetype end = position + query.text.size();
    return !touchesWord(characterAt(text, position), characterBefore(text, position))
        && !touchesWord(characterBefore(text, end), characterAt(text, end));
}

Qt::CaseSensitivity sensitivity(const Query &query)
{
    return query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The first match starting in [from, text's end].
qsizetype forwardFrom(QStringView text, const Query &query, qsizetype from)
{
    for (qsizetype at = text.indexOf(query.text, from, sensitivity(query)); at >= 0;
         at = text.indexOf(query.text, at + 1, sensitivity(query))) {
        // A refused occurrence moves the search on by one unit only, so one that overlaps it is
        // still tried.
        if (bounded(text, query, at))
            return at;
    }
    return -1;
}

// The last match starting in [0, latest].
qsizetype backwardFrom(QStringView text, const Query &query, qsizetype latest)
{
    // lastIndexOf takes a negative start as counted from the end.
    for (qsizetype at = latest < 0 ? -1 : text.lastIndexOf(query.text, latest, sensitivity(query)); at >= 0;
         at = at == 0 ? -1 : text.lastIndexOf(query.text, at - 1, sensitivity(query))) {
        // When an occurrence at 0 is refused the loop has to stop: going on from -1 would start
        // again at the text's end and never finish.
        if (bounded(text, query, at))
            return at;
    }
    return -1;
}

} // namespace

Match find(QStringView text, const Query &query, qsizetype from, Direction direction)
{
    const qsizetype length = query.text.size();
    if (length == 0 || length > text.size())
        return {};
    from = qBound(qsizetype(0), from, text.size());
    if (direction == Direction::Forward) {
        if (const qsizetype at = forwardFrom(text, query, from); at >= 0)
            return { at, false };
        // Starts over from 0. The stretch from "from" on is known to hold no match, so one found
        // now starts before it, and the second value reports the wrap.
        const qsizetype at = forwardFrom(text, query, 0);
        return { at, at >= 0 };
    }
    // A backward match must end at or before "from": with from 10 and a length of 3, it starts at
    // 7 at the latest.
    if (const qsizetype at = backwardFrom(text, query, from - length); at >= 0)
        return { at, false };
    // Cannot be negative, as a query longer than the text has already returned.
    const qsizetype at = backwardFrom(text, query, text.size() - length);
    return { at, at >= 0 };
}

bool matchesAt(QStringView text, const Query &query, qsizetype position)
{
    // The range is tested first, because sliced and bounded need the whole length to lie within
    // the text.
    const qsizetype length = query.text.size();
    return length > 0 && position >= 0 && position + length <= text.size()
        && text.sliced(position, length).compare(query.text, sensitivity(query)) == 0
        && bounded(text, query, position);
}

QList<qsizetype> findAll(QStringView text, const Query &query)
{
    QList<qsizetype> matches;
    // An empty query would be found everywhere and step on by 0, without end.
    if (query.text.isEmpty())
        return matches;
    // Stepping by the query's length keeps matches from overlapping: "aa" in "aaaa" gives 0 and 2,
    // not 1.
    for (qsizetype at = forwardFrom(text, query, 0); at >= 0;
         at = forwardFrom(text, query, at + query.text.size()))
        matches << at;
    return matches;
}

} // namespace TextSearch

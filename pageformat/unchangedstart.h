#pragma once

#include <QString>

// For the conversions that leave most text as it is: they find where the first change falls, hand
// back text with none as it is, and build the rest behind the start they keep.
namespace UnchangedStart {

// How many characters from the start of the text need no change.
template <typename NeedsChange> qsizetype length(QStringView text, NeedsChange needsChange)
{
    qsizetype n = 0;
    while (n < text.size() && !needsChange(text[n]))
        ++n;
    return n;
}

// The first characters of the text, in a string with room for all of it.
inline QString copied(QStringView text, qsizetype length)
{
    QString out;
    out.reserve(text.size());
    out.append(text.first(length));
    return out;
}

} // namespace UnchangedStart

/*
 * Tells which line break a file uses and converts between it and the '\n' that text in memory
 * holds. normalize() and toLineFeeds() serve the way in, apply() and characters() the way out.
 * detect() needs the file's raw bytes: after normalize() only LF is left to count, so
 * PageFile::load() gives it the bytes from before.
 */
#include "pageformat/linebreaks.h"

#include "pageformat/unchangedstart.h"

#include <algorithm>

LineBreak LineBreak::detect(QByteArrayView bytes)
{
    qsizetype pairs = 0;
    qsizetype carriageReturns = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = bytes.indexOf('\r'); i >= 0; i = bytes.indexOf('\r', i + 1)) {
        if (i + 1 < n && bytes[i + 1] == '\n') {
            ++pairs;
            ++i;
        } else {
            ++carriageReturns;
        }
    }
    // Every LF not after a CR stands alone.
    const qsizetype lineFeeds = bytes.count('\n') - pairs;
    // Without any line break all three counts are 0 and this test holds. The order of the tests
    // settles ties: "a\r\nb\nc\r" has one of each and gives CR LF.
    if (pairs >= lineFeeds && pairs >= carriageReturns)
        return crLf();
    return lineFeeds >= carriageReturns ? lf() : cr();
}

QString LineBreak::name() const
{
    switch (m_kind) {
    case Lf:
        return QStringLiteral("LF");
    case Cr:
        return QStringLiteral("CR");
    case CrLf:
        break;
    }
    return QStringLiteral("CR LF");
}

QLatin1StringView LineBreak::characters() const
{
    switch (m_kind) {
    case Lf:
        return QLatin1StringView("\n");
    case Cr:
        return QLatin1StringView("\r");
    case CrLf:
        break;
    }
    return QLatin1StringView("\r\n");
}

// The text must hold '\n' breaks alone: with CR LF, an "\r\n" already in it would come out as
// "\r\r\n".
QString LineBreak::apply(QStringView text) const
{
    if (m_kind == Lf)
        return text.toString();
    QString out = text.toString();
    if (m_kind == Cr)
        std::replace(out.begin(), out.end(), QChar(u'\n'), QChar(u'\r'));
    else
        out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

namespace LineBreaks {

QByteArray normalize(QByteArrayView bytes)
{
    QByteArray out;
    // A break comes out as one byte whether it was one or two, so the result never outgrows this.
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // What lies before the next CR goes over as it is, in one piece.
        qsizetype cr = bytes.indexOf('\r', i);
        if (cr < 0)
            cr = n;
        out.append(bytes.sliced(i, cr - i));
        if (cr == n)
            break;
        out.append('\n');
        i = cr + 1;
        // The LF of a CR LF goes with its CR, which has already given the '\n'; "\r\r\n" gives
        // two.
        if (i < n && bytes[i] == '\n')
            ++i;
    }
    return out;
}

QString toLineFeeds(QStringView text)
{
    const qsizetype n = text.size();
    const auto isBreak
        = [](QChar c) { return c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; };
    // Text without a break to change, the most common, is copied whole.
    const qsizetype first = UnchangedStart::length(text, isBreak);
    if (first == n)
        return text.toString();
    QString out = UnchangedStart::copied(text, first);
    for (qsizetype i = first; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    return out;
}

QStringList split(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    // A start at or past the end stops the loop, so a final break adds no line: "a\n\nb\n" gives
    // "a", "" and "b", then start is 5, the text's size.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        lines << text.sliced(start, end - start).toString();
        start = end + 1;
    }
    return lines;
}

} // namespace LineBreaks

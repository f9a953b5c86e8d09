/*
 * Finds the charset name a page's meta tag gives and swaps it for another encoding's name. find()
 * yields offsets into the bytes it was given. rewrite() uses them directly on those bytes, while
 * retarget() encodes the start of the text, searches that, and turns the byte offset back into a
 * character position. Both leave alone a name that already reads as the wanted encoding.
 */
#include "pageformat/charsetdeclaration.h"

namespace {

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArray nameFor(Encoding encoding, QByteArrayView old)
{
    // Capitals take at least one letter and no small one: UTF-8 gives WINDOWS-1252, but Utf-8
    // gives windows-1252.
    const bool capitals = old.toByteArray().toUpper() == old && old.toByteArray().toLower() != old;
    const QByteArray name = encoding.kind() == Encoding::Utf8 ? "utf-8" : "windows-1252";
    return capitals ? name.toUpper() : name;
}

} // namespace

namespace CharsetDeclaration {

std::optional<Found> find(QByteArrayView bytes)
{
    // Only ASCII letters change and the length stays, so an offset in head is the same offset in
    // bytes.
    const QByteArray head = bytes.first(qMin(bytes.size(), Window)).toByteArray().toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 1)) {
        const qsizetype after = at + 5;
        if (after < head.size() && !isBlank(head.at(after)) && head.at(after) != '/')
            continue; // <metadata> and the like
        qsizetype end = head.indexOf('>', after);
        if (end < 0)
            end = head.size();
        // A charset with no '=' after it is passed over: in name="charset" content="text/html;
        // charset=utf-8" the second one counts.
        for (qsizetype c = head.indexOf("charset", after); c >= 0 && c < end;
             c = head.indexOf("charset", c + 7)) {
            qsizetype p = c + 7;
            const auto skipBlanks = [&] {
                while (p < end && isBlank(head.at(p)))
                    ++p;
            };
            skipBlanks();
            if (p >= end || head.at(p) != '=')
                continue;
            ++p;
            skipBlanks();
            while (p < end && (head.at(p) == '"' || head.at(p) == '\''))
                ++p;
            const qsizetype start = p;
            if (start >= head.size())
                break;
            // A name that begins in the window is read to its end, even past it.
            const bool open = end == head.size();
            while (p < end && isNameChar(head.at(p)))
                ++p;
            // bytes still has its capitals, so each is lowered for isNameChar(). A utf-8 that
            // starts at 1020 has its last character at 1024, just past head.
            while (open && p < bytes.size() && isNameChar(char(QChar::toLower(uchar(bytes[p])))))
                ++p;
            if (p > start)
                return Found { start, p - start, bytes.sliced(start, p - start).toByteArray().toLower() };
        }
    }
    return std::nullopt;
}

QByteArray rewrite(QByteArrayView bytes, Encoding encoding)
{
    QByteArray out = bytes.toByteArray();
    const std::optional<Found> found = find(bytes);
    if (found && !found->says(encoding))
        out.replace(
            found->start, found->length, nameFor(encoding, bytes.sliced(found->start, found->length)));
    return out;
}

std::optional<TextEdit> retarget(QStringView text, Encoding current, LineBreak lineBreak, Encoding target)
{
    // Every character takes at least a byte: the window's bytes lie within as many characters.
    const QStringView head = text.first(qMin(text.size(), Window));
    // A byte order mark is in these bytes but not in what decode() gives back: in a marked file
    // that starts with <meta charset="utf-8"> the name is at byte 18 and character 15.
    const QByteArray bytes = current.encode(lineBreak.apply(head));
    const std::optional<Found> found = find(bytes);
    if (!found || found->says(target))
        return std::nullopt;
    // The name is ASCII, a character a byte; what comes before it is read back to count its characters.
    const qsizetype position = LineBreaks::toLineFeeds(current.decode(bytes.first(found->start))).size();
    return TextEdit { position, found->length,
        QString::fromLatin1(nameFor(target, QByteArrayView(bytes).sliced(found->start, found->length))) };
}

} // namespace CharsetDeclaration

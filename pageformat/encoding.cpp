/*
 * Picks a file's encoding from its bytes and converts between those bytes and the page's text.
 * detect() tries a byte order mark, then a declared charset, then the bytes themselves, and takes
 * UTF-8 only where Utf8::isValid() agrees. For UTF-8, encode() passes text through toStorable(),
 * which turns what cannot be held into references. canStore() and fileLength() apply the same
 * rules without writing anything, so a change to these rules has to be made in all of them.
 */
#include "pageformat/encoding.h"

#include "pageformat/charsetdeclaration.h"
#include "pageformat/unchangedstart.h"
#include "pageformat/windows1252.h"

namespace {

// The decimal digits plus three: U+2029 is 8233, so its reference takes 7 bytes.
qsizetype referenceLength(char32_t codePoint)
{
    return 3 + QByteArray::number(quint32(codePoint)).size(); // "&#" N ";"
}

} // namespace

namespace Utf8 {

bool isValid(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // more counts the bytes after the lead byte; least is the smallest character that needs
        // that many, so an overlong form shows up as a value below it.
        int more = 0;
        char32_t c = 0;
        char32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end is invalid; the test also keeps p[i] below within the
        // bytes.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Six bits join at each step: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (p[i] & 0x3F);
        }
        // C0 80 comes out as 0, below its least of 0x80; a lead byte of F5 gives at least
        // 0x140000, above the last character.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

bool hasMultiByte(QByteArrayView bytes)
{
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return true;
    }
    return false;
}

} // namespace Utf8

Encoding Encoding::detect(QByteArrayView bytes)
{
    const QByteArrayView mark(Utf8::ByteOrderMark);
    // A mark before bytes that are not UTF-8 does not count, and no declaration is looked for
    // then: the mark itself is read as Windows-1252 characters.
    if (bytes.startsWith(mark))
        return Utf8::isValid(bytes.sliced(mark.size())) ? utf8(true) : windows1252();
    if (const std::optional<CharsetDeclaration::Found> declared = CharsetDeclaration::find(bytes)) {
        // A declaration wins over guessing, but never makes bytes that are not UTF-8 read as such.
        return declared->saysUtf8() && Utf8::isValid(bytes) ? utf8() : windows1252();
    }
    // ASCII alone is valid UTF-8 too; hasMultiByte() is what leaves it Windows-1252.
    return Utf8::hasMultiByte(bytes) && Utf8::isValid(bytes) ? utf8() : windows1252();
}

bool Encoding::declaresCharset(QByteArrayView bytes)
{
    return CharsetDeclaration::find(bytes).has_value();
}

QString Encoding::name() const
{
    return m_kind == Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

QString Encoding::decode(QByteArrayView bytes) const
{
    if (m_kind == Windows1252)
        return Windows1252::decode(bytes);
    const QByteArrayView mark(Utf8::ByteOrderMark);
    if (m_byteOrderMark && bytes.startsWith(mark))
        bytes = bytes.sliced(mark.size());
    // QString::fromUtf8() drops one U+FEFF that starts the text, as if it were a second mark: it is put
    // back. A QStringDecoder that keeps it takes about twice as long over a full page.
    QString text = QString::fromUtf8(bytes);
    // The file's own mark is already cut off where the encoding has one, so this sees a second
    // mark, or a first one that the encoding does not count as a mark.
    if (bytes.startsWith(mark))
        text.prepend(QChar(QChar::ByteOrderMark));
    return text;
}

QByteArray Encoding::encode(QStringView text) const
{
    if (m_kind == Windows1252)
        return Windows1252::encode(text);
    QByteArray out = m_byteOrderMark ? QByteArray(Utf8::ByteOrderMark) : QByteArray();
    // The references must go in first: toUtf8() would replace half a surrogate pair, and its value
    // would be lost.
    out += toStorable(text).toUtf8();
    return out;
}

QByteArray Encoding::encodeLines(QStringView text, char16_t lineEnd, LineBreak lineBreak) const
{
    if (m_kind == Windows1252)
        return Windows1252::encodeLines(text, lineEnd, lineBreak.characters());
    QString lines = text.toString();
    // A U+2029 line end has to be replaced before encode(), which would write it as a reference
    // instead of a line break.
    if (lineEnd != u'\n' || lineBreak.kind() != LineBreak::Lf)
        lines.replace(QChar(lineEnd), lineBreak.characters());
    return encode(lines);
}

bool Encoding::canStore(char32_t codePoint) const
{
    if (m_kind == Windows1252)
        return Windows1252::isStorable(codePoint);
    return codePoint != 0 && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF)
        && !Utf8::isTextControlBreak(codePoint);
}

QString Encoding::toStorable(QStringView text) const
{
    if (m_kind == Windows1252)
        return Windows1252::toStorable(text);
    // Only NUL, the text control's breaks and halves of surrogate pairs that lost their other half
    // need a reference; text without any, the most common, is copied whole.
    const auto needsReference
        = [](QChar ch) { return ch.unicode() == 0 || Utf8::isTextControlBreak(ch.unicode()); };
    const qsizetype n = text.size();
    // One character alone does not show whether a surrogate has its partner, so the unchanged
    // start ends at any surrogate and the loop below tells pairs from halves.
    const qsizetype first
        = UnchangedStart::length(text, [&](QChar ch) { return needsReference(ch) || ch.isSurrogate(); });
    if (first == n)
        return text.toString();
    QString out = UnchangedStart::copied(text, first);
    for (qsizetype i = first; i < n; ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out.append(ch);
            out.append(text[++i]);
        } else if (needsReference(ch) || ch.isSurrogate()) {
            out += QStringLiteral("&#%1;").arg(ch.unicode());
        } else {
            out.append(ch);
        }
    }
    return out;
}

qsizetype Encoding::fileLength(QStringView text, LineBreak lineBreak) const
{
    const int lineBreakLength = lineBreak.length();
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            bytes += lineBreakLength;
        } else if (m_kind == Windows1252) {
            if (Windows1252::isStorable(c)) {
                ++bytes;
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                // A pair is one character and gets one reference: U+1F600 is 128512, so 9 bytes.
                bytes += referenceLength(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
                ++i;
            } else {
                bytes += referenceLength(c);
            }
        } else if (c < 0x80) {
            bytes += c == 0 ? referenceLength(0) : 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(c) || Utf8::isTextControlBreak(c)) {
            // Whole pairs were taken above, so a surrogate here is a lone half: U+D800 is 55296,
            // so 8 bytes.
            bytes += referenceLength(c);
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

#pragma once

#include "pageformat/linebreaks.h"

#include <QByteArray>
#include <QString>

// How a page's characters are written in its file: Windows-1252, one byte each, or UTF-8, with or
// without a byte order mark. A page keeps the encoding it was opened with; new pages are
// Windows-1252.
class Encoding
{
public:
    enum Kind { Windows1252, Utf8 };

    constexpr Encoding() = default;
    static constexpr Encoding windows1252() { return Encoding(Windows1252, false); }
    static constexpr Encoding utf8(bool byteOrderMark = false) { return Encoding(Utf8, byteOrderMark); }

    // Tells a file's encoding from its bytes: a UTF-8 byte order mark; else a charset declared in
    // the first 1024 bytes, UTF-8 or not; else UTF-8 when the bytes hold a multi-byte sequence;
    // else Windows-1252. UTF-8 is only ever chosen for bytes that are valid UTF-8.
    static Encoding detect(QByteArrayView bytes);
    // True when the file's first 1024 bytes declare a charset, the declaration detect() reads.
    static bool declaresCharset(QByteArrayView bytes);

    Kind kind() const { return m_kind; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // As the user sees it: "Windows-1252" or "UTF-8".
    QString name() const;

    // The text of a file's bytes, the byte order mark left out.
    QString decode(QByteArrayView bytes) const;
    // The file's bytes for text, the byte order mark included. A character the encoding cannot
    // hold is written as its numeric character reference "&#N;", never dropped.
    QByteArray encode(QStringView text) const;
    // encode() of text whose lines end in lineEnd ('\n', or U+2029 as a text document holds them),
    // each written as lineBreak.
    QByteArray encodeLines(QStringView text, char16_t lineEnd, LineBreak lineBreak) const;

    // True when the page can hold the character as itself; NUL never, nor in UTF-8 the characters
    // the text control takes as its own line and frame breaks (Utf8::isTextControlBreak).
    bool canStore(char32_t codePoint) const;
    // Replaces every character the file cannot hold by its numeric character reference.
    QString toStorable(QStringView text) const;
    // How many bytes text takes in the file: what encode() would write for it, with every '\n'
    // written as lineBreak, not counting the byte order mark.
    qsizetype fileLength(QStringView text, LineBreak lineBreak) const;
    // The bytes the file starts with before any text: the byte order mark, if it has one.
    int headerLength() const { return m_kind == Utf8 && m_byteOrderMark ? 3 : 0; }

    bool operator==(const Encoding &) const = default;

private:
    constexpr Encoding(Kind kind, bool byteOrderMark)
        : m_kind(kind)
        , m_byteOrderMark(byteOrderMark)
    {
    }

    Kind m_kind = Windows1252;
    bool m_byteOrderMark = false;
};

namespace Utf8 {

inline constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValid(QByteArrayView bytes);
// U+2029, U+FDD0 and U+FDD1: Qt's text document turns each into a break between its blocks, so in
// a page they would come back as a line break.
constexpr bool isTextControlBreak(char32_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}
// True when the bytes hold at least one character of more than one byte.
bool hasMultiByte(QByteArrayView bytes);

} // namespace Utf8

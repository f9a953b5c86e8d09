#pragma once

#include "pageformat/encoding.h"
#include "pageformat/linebreaks.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The charset a page declares for itself: the first <meta charset="..."> or <meta http-equiv=
// "Content-Type" content="...; charset=..."> within its file's first 1024 bytes, the one browsers
// and Encoding::detect() read.
namespace CharsetDeclaration {

// How far into a file a declaration counts, as browsers look for one.
inline constexpr qsizetype Window = 1024;

struct Found
{
    // Where the charset's name lies in the bytes.
    qsizetype start = 0;
    qsizetype length = 0;
    // The name, in lower case.
    QByteArray charset;

    // Read as UTF-8; any other charset is read as Windows-1252.
    bool saysUtf8() const { return charset == "utf-8" || charset == "utf8"; }
    bool says(Encoding encoding) const { return saysUtf8() == (encoding.kind() == Encoding::Utf8); }
};

// The declaration in a file's bytes, if it has one.
std::optional<Found> find(QByteArrayView bytes);

// The file's bytes with its declaration naming the encoding instead ("utf-8" or "windows-1252",
// in capitals where the old name was): unchanged without a declaration, or with one that already
// reads as that encoding (ISO-8859-1 stays, since it reads as Windows-1252).
QByteArray rewrite(QByteArrayView bytes, Encoding encoding);

// An edit of a page's text ('\n' line breaks), in characters.
struct TextEdit
{
    qsizetype position = 0;
    qsizetype length = 0;
    QString text;
};

// What rewrite() changes, found in a page's text whose file is written in current with lineBreak:
// the characters of the declared name and the name that replaces it; nothing when nothing would.
std::optional<TextEdit> retarget(QStringView text, Encoding current, LineBreak lineBreak, Encoding target);

} // namespace CharsetDeclaration

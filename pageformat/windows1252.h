#pragma once

#include <QByteArray>
#include <QString>

// Page files hold Windows-1252 text. Every byte 0x01-0xFF has a character, including the five
// that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which stand for the C1
// control of the same code, so any file loads and saves back byte for byte.
namespace Windows1252 {

QChar decodeByte(unsigned char byte);
QString decode(QByteArrayView bytes);

// True when a page file can hold the character as one byte (NUL excluded).
bool isStorable(char32_t codePoint);

// Replaces every character a page file cannot hold by its numeric character reference "&#N;".
QString toStorable(QStringView text);

// Encodes text byte for byte; a character no byte stands for is written as "&#N;".
QByteArray encode(QStringView text);
// The same for text whose lines end in lineEnd, each written as lineBreak, in one pass over the
// text: a page's file is written from the document's text as it is held, without a copy for its
// line breaks.
QByteArray encodeLines(QStringView text, char16_t lineEnd, QLatin1StringView lineBreak);

} // namespace Windows1252

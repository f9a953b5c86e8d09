#include "pageformat/windows1252.h"

#include "pageformat/unchangedstart.h"

#include <array>

namespace {

// 0x80-0x9F. Qt's own codec turns unmappable characters into 0x1A, so the table is ours.
// clang-format off
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

int encodeChar(char32_t c)
{
    if (c == 0)
        return -1;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

namespace Windows1252 {

QChar decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(HighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char b : bytes)
        *dst++ = decodeByte(static_cast<unsigned char>(b));
    return out;
}

bool isStorable(char32_t codePoint)
{
    return encodeChar(codePoint) >= 0;
}

QString toStorable(QStringView text)
{
    const qsizetype n = text.size();
    // Text the page can hold as it is, the most common, is copied whole.
    const qsizetype first = UnchangedStart::length(text, [](QChar c) { return !isStorable(c.unicode()); });
    if (first == n)
        return text.toString();
    QString out = UnchangedStart::copied(text, first);
    for (qsizetype i = first; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isStorable(c))
            out.append(QChar(char16_t(c)));
        else
            out += QStringLiteral("&#%1;").arg(quint32(c));
    }
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (QChar ch : text) {
        const int b = encodeChar(ch.unicode());
        // Nothing is ever dropped: a character that slipped past the page memo goes out as its
        // character reference, as it would have gone in.
        if (b < 0)
            return encode(toStorable(text));
        *dst++ = char(b);
    }
    return out;
}

QByteArray encodeLines(QStringView text, char16_t lineEnd, QLatin1StringView lineBreak)
{
    const qsizetype extra = lineBreak.size() - 1;
    const qsizetype breaks = extra == 0 ? 0 : text.count(QChar(lineEnd));
    QByteArray out(text.size() + breaks * extra, Qt::Uninitialized);
    char *dst = out.data();
    const char first = lineBreak.front().toLatin1();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == lineEnd) {
            *dst++ = first;
            if (extra != 0)
                *dst++ = lineBreak.back().toLatin1();
            continue;
        }
        // ASCII but NUL, most of a page, needs no look-up.
        if (char16_t(c - 1) < 0x7F) {
            *dst++ = char(c);
            continue;
        }
        const int b = encodeChar(c);
        // A character that slipped past the page memo takes the way that writes its reference.
        if (b < 0) {
            QString lines = text.toString();
            lines.replace(QChar(lineEnd), lineBreak);
            return encode(lines);
        }
        *dst++ = char(b);
    }
    return out;
}

} // namespace Windows1252

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: how a broken invariant is reported, the program's known faults they
// leave out, the input read as a stream of values, scratch files on tmpfs, how a page's bytes read in
// either encoding, and how an imported text file splits into lines.
namespace Fuzzing {

// Reports the broken invariant and aborts, which stops libFuzzer and the replay on this input.
[[noreturn]] void fail(const char *condition, const QString &message);

// True when the text holds U+2029, U+FDD0 or U+FDD1, which the text control turns into line breaks.
bool holdsTextControlBreaks(QStringView text);

// Where two texts first differ, with a little context on either side, for failure messages.
QString difference(const QString &expected, const QString &actual);

// A QApplication on the offscreen platform unless another was asked for; Qt's warnings are dropped
// (inputs provoke them by the thousand). For targets that need widgets, from LLVMFuzzerInitialize.
void startApplication();

// A folder of this process's own on tmpfs (/dev/shm when present), removed when the process ends.
QString scratchFolder();
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// The bytes with every line break (CR, LF, CR LF) as lineBreak. Neither byte is ever part of a
// UTF-8 sequence, so this holds for both encodings a page may have.
QByteArray withLineBreaks(QByteArrayView bytes, QByteArrayView lineBreak);

// True when the bytes are UTF-8 without a fault (no overlong form, surrogate or code point past
// U+10FFFF), told by Qt's own decoder: what it decodes encodes back to the very bytes.
bool isValidUtf8(QByteArrayView bytes);

// The text of bytes read as UTF-8 (when utf8) or Windows-1252, a byte order mark included as
// U+FEFF: what a page's bytes hold once the encoding is known.
QString decoded(QByteArrayView bytes, bool utf8);

// The bytes before the first Ctrl+Z, which ends an imported text.
QByteArrayView beforeCtrlZ(QByteArrayView bytes);

// An imported text file as its reader must hand it: the bytes up to the first Ctrl+Z, in the
// encoding a page of them opens in, split at every line break, a break at the very end making no
// further empty line.
struct ImportLines
{
    QStringList lines;
    // The first line that holds a NUL, or -1: no line from it on is handed.
    qsizetype nulLine = -1;
};
ImportLines importLines(QByteArrayView bytes);

// The input front to back; what is read past its end is zero or empty.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    uint16_t word()
    {
        const uint16_t low = byte();
        return uint16_t(low | (byte() << 8));
    }
    // A length byte, then that many UTF-16 units, low byte first.
    QString text()
    {
        const int units = byte();
        QString out;
        for (int i = 0; i < units && !atEnd(); ++i)
            out.append(QChar(char16_t(word())));
        return out;
    }
    // Bytes up to the next separator byte (which is skipped) or the end.
    QByteArray field(char separator)
    {
        QByteArray out;
        while (!atEnd()) {
            const char c = char(byte());
            if (c == separator)
                break;
            out.append(c);
        }
        return out;
    }
    QByteArray rest()
    {
        const QByteArray out(reinterpret_cast<const char *>(m_data) + m_pos, qsizetype(m_size - m_pos));
        m_pos = m_size;
        return out;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace Fuzzing

// Aborts with the message when the condition does not hold; the message is built only then.
#define FUZZ_CHECK(condition, message)                                                                       \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::Fuzzing::fail(#condition, (message));                                                          \
    } while (false)

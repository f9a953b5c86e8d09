#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: how a broken invariant is reported, the input read as a stream of
// values, scratch files on tmpfs, and how an imported text file splits into lines.
namespace Fuzzing {

// Reports the broken invariant and aborts, which stops libFuzzer and the replay on this input.
[[noreturn]] void fail(const char *condition, const QString &message);

// Where two texts first differ, with a little context on either side, for failure messages.
QString difference(const QString &expected, const QString &actual);

// A QApplication on the offscreen platform unless another was asked for; Qt's warnings are dropped
// (inputs provoke them by the thousand). For targets that need widgets, from LLVMFuzzerInitialize.
void startApplication();

// A folder of this process's own on tmpfs (/dev/shm when present), removed when the process ends.
QString scratchFolder();
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Windows-1252 bytes with every line break (CR, LF, CR LF) as CR LF.
QByteArray withCrLf(QByteArrayView bytes);

// An imported text file as its reader must see it: the bytes up to the first Ctrl+Z, split at every
// line break, a break at the very end making no further empty line.
struct ImportedText
{
    QList<QByteArray> lines;
    // The first line that holds a NUL byte, or -1.
    qsizetype nulLine = -1;
};
ImportedText splitImport(QByteArrayView bytes);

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

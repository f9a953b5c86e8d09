// Fuzz target: the page wizard's imported text, read in one bounded read and handed line by line.
// The input is the file's bytes.
//
// A file above 32768 bytes is too big and gives no line. Otherwise the lines handed are the file's
// up to its first Ctrl+Z, read in the encoding Encoding::detect() gives those bytes (UTF-8 only when
// they are valid UTF-8, its byte order mark left out), split at CR, LF and CR LF, with no empty line
// for a break at the very end; they hold no CR, LF or NUL. A NUL ends the reading with "File
// contains NUL characters" once the lines before its own are handed.
#include "fuzzing.h"

#include "pageformat/encoding.h"
#include "pageformat/error.h"
#include "pageformat/pagefile.h"
#include "wizard/importedtext.h"

#include <QStringList>

namespace {

// ---- The program, as the page generator reads an import.

struct Read
{
    bool tooBig = false;
    QStringList lines;
    QString error; // empty when every line was handed
};

Read readAll(const QString &path)
{
    Read read;
    const ImportedText text = ImportedText::read(path);
    read.tooBig = text.tooBig();
    try {
        text.lines([&read](const QString &line) { read.lines << line; });
    } catch (const Error &e) {
        read.error = e.message();
    } catch (...) {
        read.error = QStringLiteral("(an exception that is not an Error)");
    }
    return read;
}

// ---- What must hold.

void check(const QByteArray &input, const Read &read)
{
    const bool tooBig = input.size() > PageFile::SizeLimit;
    FUZZ_CHECK(read.tooBig == tooBig,
        QStringLiteral("a file of %1 bytes was %2 too big")
            .arg(input.size())
            .arg(read.tooBig ? QString() : QStringLiteral("not ")));
    if (tooBig) {
        FUZZ_CHECK(read.error == QStringLiteral("File to big (greater than 32 Kb)") && read.lines.isEmpty(),
            QStringLiteral("a file too big gave %1 lines and \"%2\"").arg(read.lines.size()).arg(read.error));
        return;
    }

    for (const QString &line : read.lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n'))
                && !line.contains(QChar(0)),
            QStringLiteral("a line read holds CR, LF or NUL: ") + line);
    }

    const QByteArrayView text = Fuzzing::beforeCtrlZ(input);
    const Encoding encoding = Encoding::detect(text);
    FUZZ_CHECK(encoding.kind() != Encoding::Utf8
            || Fuzzing::isValidUtf8(encoding.hasByteOrderMark() ? text.sliced(3) : text),
        QStringLiteral("bytes that are not valid UTF-8 were read as UTF-8"));

    const Fuzzing::ImportLines expected = Fuzzing::importLines(input);
    qsizetype handed = expected.lines.size();
    if (expected.nulLine >= 0) {
        FUZZ_CHECK(read.error == QStringLiteral("File contains NUL characters"),
            QStringLiteral("a file with a NUL in line %1 gave \"%2\"")
                .arg(expected.nulLine + 1)
                .arg(read.error));
        handed = expected.nulLine;
    } else {
        FUZZ_CHECK(read.error.isEmpty(), QStringLiteral("reading failed: ") + read.error);
    }
    FUZZ_CHECK(read.lines.size() == handed,
        QStringLiteral("%1 lines handed, expected %2").arg(read.lines.size()).arg(handed));
    for (qsizetype i = 0; i < handed; ++i) {
        FUZZ_CHECK(read.lines.at(i) == expected.lines.at(i),
            QStringLiteral("line %1 read as %2 is not the file's: ").arg(i + 1).arg(encoding.name())
                + Fuzzing::difference(expected.lines.at(i), read.lines.at(i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzzing::scratchFolder() + QStringLiteral("/import.txt");
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    Fuzzing::writeFile(path, input);
    check(input, readAll(path));
    return 0;
}

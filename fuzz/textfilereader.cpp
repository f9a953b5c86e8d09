// Fuzz target: reading a text file to import, line by line. The input is the file's bytes.
//
// The lines read never hold CR, LF or NUL; joined with CR LF they give the input up to its first
// Ctrl+Z, with every line break as CR LF and without a final break. A NUL is refused with
// "File contains NUL characters" when its line is read.
#include "fuzzing.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "wizard/textfilereader.h"

#include <QStringList>

namespace {

// ---- The program, as the page generator reads an import.

struct Read
{
    QStringList lines;
    QString error; // empty when the whole file was read
};

Read readAll(const QString &path)
{
    Read read;
    try {
        TextFileReader file(path);
        while (!file.atEnd())
            read.lines << file.readLine();
        file.close();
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
    for (const QString &line : read.lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n'))
                && !line.contains(QChar(0)),
            QStringLiteral("a line read holds CR, LF or NUL: ") + line);
    }

    const Fuzzing::ImportedText expected = Fuzzing::splitImport(input);
    if (expected.nulLine >= 0) {
        FUZZ_CHECK(read.error == QStringLiteral("File contains NUL characters"),
            QStringLiteral("a file with a NUL in line %1 gave \"%2\"")
                .arg(expected.nulLine + 1)
                .arg(read.error));
        FUZZ_CHECK(read.lines.size() == expected.nulLine,
            QStringLiteral("%1 lines were read before the NUL in line %2")
                .arg(read.lines.size())
                .arg(expected.nulLine + 1));
    } else {
        FUZZ_CHECK(read.error.isEmpty(), QStringLiteral("reading failed: ") + read.error);
        FUZZ_CHECK(read.lines.size() == expected.lines.size(),
            QStringLiteral("%1 lines read, the file has %2")
                .arg(read.lines.size())
                .arg(expected.lines.size()));
    }

    // The text up to the first Ctrl+Z (or the NUL's line), line breaks as CR LF, the last one dropped.
    const qsizetype ctrlZ = input.indexOf('\x1a');
    QByteArray text = Fuzzing::withCrLf(ctrlZ < 0 ? input : input.first(ctrlZ));
    if (text.endsWith("\r\n"))
        text.chop(2);
    if (expected.nulLine >= 0) {
        qsizetype end = 0;
        for (qsizetype i = 0; i < expected.nulLine; ++i)
            end = text.indexOf("\r\n", end) + 2;
        text.truncate(qMax<qsizetype>(0, end - 2));
    }
    const QString joined = read.lines.join(QLatin1String("\r\n"));
    FUZZ_CHECK(joined == Ansi::decode(text),
        QStringLiteral("the lines joined with CR LF are not the file's text: ")
            + Fuzzing::difference(Ansi::decode(text), joined));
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

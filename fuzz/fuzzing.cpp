/*
 * Gives fuzz targets a windowless Qt application, scratch files, a way to stop on a broken
 * invariant, and plain reference versions of text handling to compare with. startApplication() has
 * to run before anything that needs the application object. Failures in the file helpers end in
 * fail(), which aborts the process. importLines() builds on beforeCtrlZ() and decoded() to work
 * out the lines expected from a file's bytes.
 */
#include "fuzzing.h"

#include "pageformat/encoding.h"
#include "pageformat/windows1252.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// ASCII, with everything else as \xNN or \uNNNN, so a message shows exactly which character it was.
QString escaped(QStringView text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            out.append(c);
        else if (u == u'\\')
            out.append(QLatin1String("\\\\"));
        else if (u < 0x100)
            out.append(QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0')));
        else
            out.append(QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0')));
    }
    return out;
}

QString tmpfs()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

QtMessageHandler qtHandler = nullptr;

void keepSeriousMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler(type, context, message);
}

} // namespace

namespace Fuzzing {

void fail(const char *condition, const QString &message)
{
    std::fprintf(stderr, "\n==== Invariant broken: %s\n==== (%s)\n", qPrintable(escaped(message)), condition);
    std::fflush(stderr);
    // Aborting gives the fuzzer a crash to record, so callers can rely on fail() not returning.
    std::abort();
}

bool holdsTextControlBreaks(QStringView text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return Utf8::isTextControlBreak(c.unicode()); });
}

QString difference(const QString &expected, const QString &actual)
{
    // Where one text is the start of the other, this stops at the shorter one's length.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    // Up to 16 characters before the difference are shown as context: a difference at 20 shows 48
    // characters from 4, one at 5 starts from 0.
    const qsizetype from = qMax<qsizetype>(0, at - 16);
    return QStringLiteral(
        "first difference at %1 (expected %2 characters, got %3): expected \"%4\", got \"%5\"")
        .arg(at)
        .arg(expected.size())
        .arg(actual.size())
        .arg(expected.mid(from, 48), actual.mid(from, 48));
}

void startApplication()
{
    // Qt picks its platform plugin while the application is constructed, so this must be set
    // before; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(keepSeriousMessages);
    // QApplication keeps referring to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "corvane-fuzz";
    static char *argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

QString scratchFolder()
{
    // One folder serves the whole process. It is removed at a normal exit, but stays behind after
    // an abort, which runs no destructors.
    static QTemporaryDir folder(tmpfs() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    if (!folder.isValid())
        fail("folder.isValid()", QStringLiteral("cannot make a scratch folder: ") + folder.errorString());
    return folder.path();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("file.write(bytes)", QStringLiteral("cannot write ") + path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("file.open()", QStringLiteral("cannot read ") + path);
    return file.readAll();
}

QByteArray withLineBreaks(QByteArrayView bytes, QByteArrayView lineBreak)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.append(lineBreak);
            // A CR LF pair counts as one break, while LF CR counts as two.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    // Encoding the text again must give the same bytes. The flag above keeps a leading byte order
    // mark as a character; dropped, it would make valid input fail here.
    return !decoder.hasError() && text.toUtf8() == bytes;
}

QString decoded(QByteArrayView bytes, bool utf8)
{
    if (!utf8)
        return Windows1252::decode(bytes);
    // Every character as it is, a U+FEFF at the start too.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QByteArrayView beforeCtrlZ(QByteArrayView bytes)
{
    const qsizetype ctrlZ = bytes.indexOf('\x1a');
    // The result is a view into the caller's bytes, which must outlive it.
    return ctrlZ < 0 ? bytes : bytes.first(ctrlZ);
}

ImportLines importLines(QByteArrayView bytes)
{
    QByteArrayView text = beforeCtrlZ(bytes);
    const Encoding encoding = Encoding::detect(text);
    // The UTF-8 mark is three bytes long and belongs to no line.
    if (encoding.hasByteOrderMark())
        text = text.sliced(3);
    ImportLines out;
    QByteArray line;
    const auto endLine = [&] {
        // Only the first line with a NUL is noted, by its index from 0, taken before the line is
        // appended.
        if (out.nulLine < 0 && line.contains('\0'))
            out.nulLine = out.lines.size();
        out.lines.append(decoded(line, encoding.kind() == Encoding::Utf8));
        line.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endLine();
        } else {
            line.append(c);
        }
    }
    // A final break starts no further line: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // one, and "a\nb" gives two.
    if (!line.isEmpty())
        endLine();
    return out;
}

} // namespace Fuzzing

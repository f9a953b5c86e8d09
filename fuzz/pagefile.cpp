// Fuzz target: opening and saving a page file. The input is the file's bytes.
//
// Each input is opened with 32 KB pages and again with pages of up to 16 MiB. Either the file is
// refused with the message its bytes call for, or it loads into the page memo and saving the page
// again writes the input's bytes with every line break as the one the input uses most (CR LF on a
// tie or without any, then LF): a file with one kind of line break comes back byte for byte. It is
// written in the encoding the bytes were found to be in (a UTF-8 page keeps its byte order mark).
// The page is UTF-8 only when the bytes are valid UTF-8 without the text control's own breaks, and
// the memo counts the bytes its file holds.
#include "fuzzing.h"

#include "document/sizetest.h"
#include "pageformat/error.h"
#include "pageformat/pagefile.h"
#include "platform/pagememo.h"

#include <QWidget>

namespace {

// ---- The program, as a document window opens and saves a page.

enum class Outcome { Loaded, TooBigFile, Refused };

struct Opened
{
    Outcome outcome;
    QString message; // why it was refused
};

Opened open(QWidget &owner, PageMemo &memo, const QString &path)
{
    try {
        if (!SizeTest(&owner, path, PageMemo::limits())) {
            qDeleteAll(owner.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)); // the file-too-big box
            return { Outcome::TooBigFile, QString() };
        }
        memo.Lines.LoadFromFile(path);
    } catch (const Error &e) {
        return { Outcome::Refused, e.message() };
    } catch (...) {
        return { Outcome::Refused, QStringLiteral("(an exception that is not an Error)") };
    }
    return { Outcome::Loaded, QString() };
}

// Saves over the file it was opened from, as Save does; returns what went wrong, if anything.
QString save(PageMemo &memo, const QString &path)
{
    try {
        memo.Lines.SaveToFile(path);
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// ---- What must hold.

const QString TooBig = QStringLiteral("Text greater than 32K");
const QString HasNul = QStringLiteral("File contains NUL characters");
const QByteArrayView ByteOrderMark(Utf8::ByteOrderMark);

// The line break the input uses most, counted on its own here.
QByteArray mostUsedLineBreak(QByteArrayView input)
{
    qsizetype pairs = 0;
    qsizetype cr = 0;
    qsizetype lf = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
            ++pairs;
            ++i;
        } else if (input[i] == '\r') {
            ++cr;
        } else if (input[i] == '\n') {
            ++lf;
        }
    }
    if (pairs >= lf && pairs >= cr)
        return "\r\n";
    return lf >= cr ? "\n" : "\r";
}

void checkEncoding(const QByteArray &input, const Encoding &encoding)
{
    const bool marked = input.startsWith(ByteOrderMark);
    const QByteArrayView body = marked ? QByteArrayView(input).sliced(ByteOrderMark.size()) : input;
    // Text holding the text control's breaks reads as Windows-1252, which keeps it as it is.
    const bool valid
        = Fuzzing::isValidUtf8(body) && !Fuzzing::holdsTextControlBreaks(Fuzzing::decoded(body, true));
    if (encoding.kind() == Encoding::Utf8) {
        FUZZ_CHECK(valid, QStringLiteral("bytes that are not valid UTF-8 opened as UTF-8"));
        FUZZ_CHECK(encoding.hasByteOrderMark() == marked,
            QStringLiteral("a UTF-8 page %1 a byte order mark opened %2 one")
                .arg(marked ? QStringLiteral("with") : QStringLiteral("without"),
                    encoding.hasByteOrderMark() ? QStringLiteral("with") : QStringLiteral("without")));
    } else {
        FUZZ_CHECK(!encoding.hasByteOrderMark(), QStringLiteral("a Windows-1252 page has a byte order mark"));
        FUZZ_CHECK(
            !marked || !valid, QStringLiteral("valid UTF-8 after a byte order mark opened as Windows-1252"));
    }
}

void check(const QByteArray &input, const Opened &opened, const PageMemo &memo, const QString &before,
    const QString &saveError, const QString &path, PageFile::Limits limits)
{
    const bool tooBigFile = input.size() > limits.fileSize;
    FUZZ_CHECK((opened.outcome == Outcome::TooBigFile) == tooBigFile,
        QStringLiteral("a file of %1 bytes was %2 by the size test")
            .arg(input.size())
            .arg(tooBigFile ? QStringLiteral("not refused") : QStringLiteral("refused")));
    if (tooBigFile)
        return;

    // In either encoding the file holds exactly these bytes once saved.
    const QByteArray lineBreak = mostUsedLineBreak(input);
    const QByteArray expected = Fuzzing::withLineBreaks(input, lineBreak);
    const bool tooBig = expected.size() > limits.text;
    const bool nul = input.contains('\0');
    if (opened.outcome == Outcome::Refused) {
        // A file both too big and holding a NUL may be refused for either.
        const bool right = (tooBig && opened.message == TooBig) || (nul && opened.message == HasNul);
        FUZZ_CHECK(right,
            QStringLiteral("a file of %1 bytes (%2 with its line breaks%3) was refused with \"%4\"")
                .arg(input.size())
                .arg(expected.size())
                .arg(nul ? QStringLiteral(", holding a NUL") : QString())
                .arg(opened.message));
        FUZZ_CHECK(memo.text() == before, QStringLiteral("a refused file changed the page"));
        return;
    }

    FUZZ_CHECK(
        !tooBig, QStringLiteral("a file of %1 bytes with its line breaks loaded").arg(expected.size()));
    FUZZ_CHECK(memo.lineBreak().characters().latin1() == lineBreak,
        QStringLiteral("the page writes %1, not the line break its file uses most")
            .arg(memo.lineBreak().name()));
    FUZZ_CHECK(!nul, QStringLiteral("a file holding a NUL loaded"));
    FUZZ_CHECK(!memo.Modified(), QStringLiteral("a page just loaded is modified"));
    const Encoding encoding = memo.encoding();
    checkEncoding(input, encoding);
    FUZZ_CHECK(memo.fileLength() == expected.size(),
        QStringLiteral("the page counts %1 bytes, its file holds %2 with its line breaks")
            .arg(memo.fileLength())
            .arg(expected.size()));
    const QString shown = Fuzzing::decoded(
        QByteArrayView(expected).sliced(encoding.headerLength()), encoding.kind() == Encoding::Utf8);
    FUZZ_CHECK(memo.text() == shown,
        QStringLiteral("the page is not the file's text in %1: ").arg(encoding.name())
            + Fuzzing::difference(shown, memo.text()));
    FUZZ_CHECK(saveError.isEmpty(), QStringLiteral("saving the page failed: ") + saveError);
    const QByteArray written = Fuzzing::readFile(path);
    FUZZ_CHECK(written == expected,
        QStringLiteral("saving the %1 page does not write its file back with its line breaks: ")
                .arg(encoding.name())
            + Fuzzing::difference(QString::fromLatin1(expected), QString::fromLatin1(written)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzzing::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Kept to the end of the process: widgets must not outlive the application at exit.
    static QWidget &owner = *new QWidget; // of the file-too-big box
    static PageMemo &memo = *new PageMemo;
    static const QString path = Fuzzing::scratchFolder() + QStringLiteral("/page.htm");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const PageFile::Limits limits : { PageFile::Limits::smallPages(), PageFile::Limits::largePages() }) {
        PageMemo::setLimits(limits);
        Fuzzing::writeFile(path, input);
        const QString before = QStringLiteral("the page before");
        memo.setPlainText(before);

        const Opened opened = open(owner, memo, path);
        const QString saveError = opened.outcome == Outcome::Loaded ? save(memo, path) : QString();
        check(input, opened, memo, before, saveError, path, limits);
    }
    return 0;
}

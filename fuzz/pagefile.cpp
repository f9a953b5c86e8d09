// Fuzz target: opening and saving a page file. The input is the file's bytes.
//
// Either the file is refused with the message its bytes call for, or it loads into the page memo and
// saving the page again writes the input's bytes with every line break as CR LF.
#include "fuzzing.h"

#include "document/sizetest.h"
#include "platform/error.h"
#include "platform/pagefile.h"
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
        if (!SizeTest(&owner, path)) {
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

void check(const QByteArray &input, const Opened &opened, const PageMemo &memo, const QString &before,
    const QString &saveError, const QString &path)
{
    const bool tooBigFile = input.size() > PageFile::SizeLimit;
    FUZZ_CHECK((opened.outcome == Outcome::TooBigFile) == tooBigFile,
        QStringLiteral("a file of %1 bytes was %2 by the size test")
            .arg(input.size())
            .arg(tooBigFile ? QStringLiteral("not refused") : QStringLiteral("refused")));
    if (tooBigFile)
        return;

    const QByteArray crLf = Fuzzing::withCrLf(input);
    const bool tooBig = crLf.size() > PageFile::TextLimit;
    const bool nul = input.contains('\0');
    if (opened.outcome == Outcome::Refused) {
        // A file both too big and holding a NUL may be refused for either.
        const bool right = (tooBig && opened.message == TooBig) || (nul && opened.message == HasNul);
        FUZZ_CHECK(right,
            QStringLiteral("a file of %1 bytes (%2 with CR LF%3) was refused with \"%4\"")
                .arg(input.size())
                .arg(crLf.size())
                .arg(nul ? QStringLiteral(", holding a NUL") : QString())
                .arg(opened.message));
        FUZZ_CHECK(memo.text() == before, QStringLiteral("a refused file changed the page"));
        return;
    }

    FUZZ_CHECK(!tooBig, QStringLiteral("a file of %1 characters with CR LF loaded").arg(crLf.size()));
    FUZZ_CHECK(!nul, QStringLiteral("a file holding a NUL loaded"));
    FUZZ_CHECK(!memo.Modified(), QStringLiteral("a page just loaded is modified"));
    FUZZ_CHECK(memo.textLength() == crLf.size(),
        QStringLiteral("the page is %1 long, the file %2 with CR LF")
            .arg(memo.textLength())
            .arg(crLf.size()));
    FUZZ_CHECK(saveError.isEmpty(), QStringLiteral("saving the page failed: ") + saveError);
    const QByteArray saved = Fuzzing::readFile(path);
    FUZZ_CHECK(saved == crLf,
        QStringLiteral("saving the page does not write its file back with CR LF: ")
            + Fuzzing::difference(QString::fromLatin1(crLf), QString::fromLatin1(saved)));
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
    Fuzzing::writeFile(path, input);
    const QString before = QStringLiteral("the page before");
    memo.setPlainText(before);

    const Opened opened = open(owner, memo, path);
    const QString saveError = opened.outcome == Outcome::Loaded ? save(memo, path) : QString();
    check(input, opened, memo, before, saveError, path);
    return 0;
}

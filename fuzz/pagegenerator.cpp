// Fuzz target: the page generator behind the page wizard's OK button.
//
// Input: a flags byte (bits 0-4: black, blue, red, white, yellow; bit 5: the import's file is missing),
// then the title, description, keywords, header, author, e-mail address, image path and import name
// as UTF-8, each ended by a 0xFF byte; the rest is the imported file's bytes.
//
// The page starts with "<HTML>" and ends with "</HTML>", holds each value unchanged in its line, has
// 13 lines plus one per colour, image, footer and imported line, and nothing but reading the import
// throws.
#include "fuzzing.h"

#include "markup/markup.h"
#include "platform/ansi.h"
#include "platform/error.h"
#include "wizard/pagegenerator.h"

#include <QStringList>

namespace {

// ---- The program, as the wizard's OK button makes a page.

struct Generated
{
    QStringList lines;
    QString error; // what the generator threw, empty when it finished
};

Generated generate(const PageInputs &inputs)
{
    Generated page;
    try {
        PageGenerator::generate(inputs, [&page](const QString &line) { page.lines << line; });
    } catch (const Error &e) {
        page.error = e.message();
    } catch (...) {
        page.error = QStringLiteral("(an exception that is not an Error)");
    }
    return page;
}

// ---- What must hold.

struct Case
{
    PageInputs inputs;
    bool importMissing = false;
    QByteArray importBytes;
};

void checkLine(const QStringList &lines, qsizetype index, const QString &value, const char *what)
{
    FUZZ_CHECK(index < lines.size() && lines.at(index).contains(value),
        QStringLiteral("the %1 is not whole in line %2: ").arg(QLatin1String(what)).arg(index + 1)
            + Fuzzing::difference(value, index < lines.size() ? lines.at(index) : QString()));
}

void check(const Case &c, const Generated &page)
{
    const PageInputs &in = c.inputs;
    const bool importing = !in.importName.isEmpty();
    const Fuzzing::ImportedText imported = Fuzzing::splitImport(c.importBytes);
    const int colours = int(in.black) + int(in.blue) + int(in.red) + int(in.white) + int(in.yellow);
    const int image = in.imageName.isEmpty() ? 0 : 1;
    const int footer = !in.email.isEmpty() && !in.author.isEmpty() ? 1 : 0;
    const qsizetype importAt = 9 + colours + image; // after the header, the rule and an empty line

    // Lines handed over before a failed import stay; the imported ones up to the failing one count.
    qsizetype importedLines = 0;
    if (!page.error.isEmpty()) {
        const bool missing = importing && c.importMissing;
        const bool nul = importing && !c.importMissing && imported.nulLine >= 0;
        FUZZ_CHECK((missing && page.error == QStringLiteral("File not found"))
                || (nul && page.error == QStringLiteral("File contains NUL characters")),
            QStringLiteral("the generator threw \"%1\"").arg(page.error));
        importedLines = missing ? 0 : imported.nulLine;
        FUZZ_CHECK(page.lines.size() == importAt + importedLines,
            QStringLiteral("%1 lines before the failed import, expected %2")
                .arg(page.lines.size())
                .arg(importAt + importedLines));
    } else {
        FUZZ_CHECK(!importing || (!c.importMissing && imported.nulLine < 0),
            QStringLiteral("an import that cannot be read gave no error"));
        importedLines = importing ? imported.lines.size() : 0;
        const qsizetype expected = 13 + colours + image + footer + importedLines;
        FUZZ_CHECK(page.lines.size() == expected,
            QStringLiteral("the page has %1 lines, expected %2").arg(page.lines.size()).arg(expected));
        FUZZ_CHECK(
            page.lines.first() == QStringLiteral("<HTML>") && page.lines.last() == QStringLiteral("</HTML>"),
            QStringLiteral("the page does not run from <HTML> to </HTML>"));
        if (footer) {
            checkLine(page.lines, importAt + importedLines + 2, in.email, "e-mail address");
            checkLine(page.lines, importAt + importedLines + 2, in.author, "author");
        }
    }

    checkLine(page.lines, 1, in.title, "title");
    checkLine(page.lines, 3, in.description, "description");
    checkLine(page.lines, 4, in.keywords, "keywords");
    if (image)
        checkLine(page.lines, 6 + colours, Markup::referenceName(in.imageName), "image name");
    checkLine(page.lines, 6 + colours + image, in.header, "header");
    for (qsizetype i = 0; i < importedLines; ++i) {
        const QByteArray &line = imported.lines.at(i);
        const QString expected = line.isEmpty() ? QStringLiteral("<p>") : Ansi::decode(line);
        FUZZ_CHECK(page.lines.at(importAt + i) == expected,
            QStringLiteral("imported line %1 is not the file's: ").arg(i + 1)
                + Fuzzing::difference(expected, page.lines.at(importAt + i)));
    }
}

Case decode(Fuzzing::Input &input, const QString &importPath)
{
    Case c;
    PageInputs &in = c.inputs;
    const uint8_t flags = input.byte();
    in.black = flags & 1;
    in.blue = flags & 2;
    in.red = flags & 4;
    in.white = flags & 8;
    in.yellow = flags & 16;
    c.importMissing = flags & 32;
    for (QString *field : { &in.title, &in.description, &in.keywords, &in.header, &in.author, &in.email,
             &in.imageName, &in.importName })
        *field = QString::fromUtf8(input.field('\xff'));
    c.importBytes = input.rest();
    in.importText = c.importMissing ? importPath + QStringLiteral(".missing") : importPath;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzzing::scratchFolder() + QStringLiteral("/import.txt");
    Fuzzing::Input input(data, size);
    const Case c = decode(input, path);
    if (!c.inputs.importName.isEmpty() && !c.importMissing)
        Fuzzing::writeFile(path, c.importBytes);
    check(c, generate(c.inputs));
    return 0;
}

/*
 * Checks the page format library from bytes to text and back: which encoding and line break a file
 * is read with, what text comes out, and which bytes that text is saved as. Most tests are a pair,
 * where Qt Test runs the _data slot first to fill a table and then the test once for each row,
 * fetching values by column name and type. Files pass through PageFile::load and
 * PageFile::fileBytes, with Encoding, LineBreak and CharsetDeclaration also checked directly. The
 * tests share no state: the ones that need a file write it into a temporary directory of their own
 * through writeFile().
 */
#include "pageformat/charsetdeclaration.h"
#include "pageformat/encoding.h"
#include "pageformat/error.h"
#include "pageformat/linebreaks.h"
#include "pageformat/pagefile.h"
#include "pageformat/windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// The page file format on its own, without a widget: this suite links Qt Core and the format's
// library only, so a widget used there fails its link.
class TestPageFormat : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix an order of precedence. Bytes that are not valid UTF-8 are Windows-1252
    // whatever a mark or declaration says; otherwise the mark decides, then a declaration near the
    // start, then the bytes themselves.
    void detectsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byteOrderMark");
        // The enumerators are copied into ints because the column is declared as int, and Qt Test
        // wants the streamed type to match the column's exactly.
        const int ansi = Encoding::Windows1252;
        const int utf8 = Encoding::Utf8;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<p>x</p>") << utf8 << true;
        // 0xE9 announces a three-byte sequence that never comes, so the whole file is
        // Windows-1252. The mark then counts as three ordinary characters, and must still come
        // back when the text is encoded.
        QTest::newRow("byte order mark, then no UTF-8") << QByteArray("\xEF\xBB\xBF\xE9") << ansi << false;
        QTest::newRow("meta charset") << QByteArray("<meta charset=\"utf-8\">caf\xC3\xA9") << utf8 << false;
        QTest::newRow("meta charset, any case and quote")
            << QByteArray("<META CHARSET='UTF-8'>caf\xC3\xA9") << utf8 << false;
        // Plain ASCII with no declaration reads as Windows-1252, so only the declaration can make
        // this one UTF-8. The name is accepted without its hyphen too.
        QTest::newRow("meta charset unquoted, plain ASCII")
            << QByteArray("<meta charset=utf8>abc") << utf8 << false;
        QTest::newRow("http-equiv") << QByteArray(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\xE2\x82\xAC")
                                    << utf8 << false;
        // The last two bytes would pass as a UTF-8 "é". The declaration is followed instead, so
        // they decode to two characters and encode back to the same two bytes.
        QTest::newRow("declared Latin-1 wins over UTF-8 bytes") << QByteArray(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\xC3\xA9")
                                                                << ansi << false;
        QTest::newRow("declared UTF-8, bytes are not")
            << QByteArray("<meta charset=\"utf-8\">caf\xE9") << ansi << false;
        // Valid UTF-8, so that only a <metadata> taken for <meta> makes it Windows-1252.
        QTest::newRow("not a meta tag")
            << QByteArray("<metadata charset=\"windows-1252\">\xC3\xA9") << utf8 << false;
        // 1024 spaces put the whole tag outside the part that is searched. The bytes alone then
        // decide: C3 A9 is valid UTF-8 and not ASCII.
        QTest::newRow("declaration past the first 1024 bytes")
            << QByteArray(1024, ' ') + QByteArray("<meta charset=\"windows-1252\">\xC3\xA9") << utf8 << false;
        QTest::newRow("undeclared UTF-8")
            << QByteArray("\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80") << utf8 << false;
        // ASCII is the same in both encodings; with nothing to tell them apart the answer is
        // Windows-1252, as for the empty file.
        QTest::newRow("pure ASCII") << QByteArray("<p>plain</p>") << ansi << false;
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9") << ansi << false;
        QTest::newRow("empty") << QByteArray() << ansi << false;
    }
    void detectsTheEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(bool, byteOrderMark);
        const Encoding found = Encoding::detect(bytes);
        QCOMPARE(int(found.kind()), kind);
        QCOMPARE(found.hasByteOrderMark(), byteOrderMark);
        // Whatever was found, the bytes come back as they were.
        QCOMPARE(found.encode(found.decode(bytes)), bytes);
    }

    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two, three and four bytes")
            << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << true;
        // C0 AF carries the bits of 0x2F, the slash, in two bytes where one is enough. The next
        // row does the same in three; the strict form allows the shortest only.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        // ED A0 80 works out as U+D800, half of a surrogate pair, which is no character on its
        // own.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // F4 90 80 80 works out as U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        // The first two of the euro sign's three bytes: the end of the input must not be read
        // past, nor taken for a valid end.
        QTest::newRow("cut short") << QByteArray("\xE2\x82") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    }
    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(Utf8::isValid(bytes), valid);
    }

    // A page's bytes come from its text in one pass, each line's end written as the file's line
    // break: a text document's U+2029 as well as '\n'. A U+2029 in text with '\n' breaks is a
    // character, which Windows-1252 cannot hold and UTF-8 writes as a reference.
    void linesEncodeAsTheFileHoldsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("crLfBytes");
        const Encoding ansi = Encoding::windows1252();
        QTest::newRow("1252: accents, euro, C1, empty lines") << QStringLiteral(
            "a\n\u00E9\u20AC\u0081\u00A0\n\nz\n") << ansi << QByteArray("a\r\n\xE9\x80\x81\xA0\r\n\r\nz\r\n");
        // U+1F600 is two UTF-16 units in the text but one character, so it must give the single
        // reference 128512 and not one for each surrogate.
        QTest::newRow("1252: what it cannot hold, after a break")
            << QStringLiteral("a\n\u03A9\U0001F600\nb") << ansi << QByteArray("a\r\n&#937;&#128512;\r\nb");
        // NUL is written as a reference although it would fit in a byte, so it takes four bytes in
        // the file.
        QTest::newRow("1252: NUL") << QString(QChar(0)) + QStringLiteral("\n") << ansi
                                   << QByteArray("&#0;\r\n");
        QTest::newRow("1252: only breaks") << QStringLiteral("\n\n") << ansi << QByteArray("\r\n\r\n");
        // The mark is part of the expected bytes, so both fileBytes() and encodeLines() have to
        // write it ahead of the first line.
        QTest::newRow("UTF-8 with a mark") << QStringLiteral("\u00E9\n\u20AC") << Encoding::utf8(true)
                                           << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xE2\x82\xAC");
    }
    void linesEncodeAsTheFileHoldsThem()
    {
        QFETCH(QString, text);
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, crLfBytes);
        // Each row gives its bytes with CR LF only; the other two forms are derived from them.
        // "a\r\n\r\nb" becomes "a\n\nb" for LF and "a\r\rb" for CR, so a row's bytes must hold no
        // CR LF that is not a line break.
        for (const LineBreak lineBreak : { LineBreak::crLf(), LineBreak::lf(), LineBreak::cr() }) {
            QByteArray expected = crLfBytes;
            expected.replace("\r\n", lineBreak.characters().latin1());
            QCOMPARE(PageFile::fileBytes(text, encoding, lineBreak), expected);
            // The same text as a text document holds it, with U+2029 between lines. encodeLines()
            // is told which character ends a line, and must give the same bytes as fileBytes()
            // does from '\n'.
            QString documentText = text;
            documentText.replace(QLatin1Char('\n'), QChar(QChar::ParagraphSeparator));
            QCOMPARE(encoding.encodeLines(documentText, QChar::ParagraphSeparator, lineBreak), expected);
        }
        const QString separator { QChar(QChar::ParagraphSeparator) };
        QCOMPARE(PageFile::fileBytes(separator, Encoding::windows1252(), LineBreak::crLf()),
            QByteArray("&#8233;"));
        QCOMPARE(PageFile::fileBytes(separator, Encoding::utf8(), LineBreak::crLf()), QByteArray("&#8233;"));
    }

    void fileLengthCountsWhatIsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII and a line break") << QStringLiteral("ab\ncd");
        QTest::newRow("accents, euro, CJK, emoji") << QStringLiteral("\u00E9\u20AC\u4E2D\U0001F600");
        QTest::newRow("what Windows-1252 cannot hold") << QStringLiteral("\u03A9\U0001F600");
        // Both are built from QChar, as neither can be stored as it is. Their replacements have to
        // be counted at the length they are written with.
        QTest::newRow("NUL and a lone surrogate") << QString(QChar(0)) + QChar(0xD800);
    }
    void fileLengthCountsWhatIsWritten()
    {
        QFETCH(QString, text);
        for (const Encoding e : { Encoding::windows1252(), Encoding::utf8(), Encoding::utf8(true) }) {
            for (const LineBreak lineBreak : { LineBreak::crLf(), LineBreak::lf(), LineBreak::cr() }) {
                // The length is worked out without building the bytes, so it has to agree with
                // them for every encoding and line break. For "ab\ncd" in UTF-8 with a mark and CR
                // LF that is 3 + 6 = 9.
                QCOMPARE(e.headerLength() + e.fileLength(text, lineBreak),
                    PageFile::fileBytes(text, e, lineBreak).size());
            }
            // What the file can hold goes in as it is; the rest as references, which it can hold.
            const QString stored = e.toStorable(text);
            // Walks code points, not UTF-16 units: a high surrogate is joined with the unit after
            // it, and the extra step keeps the low half from being asked about alone. The bound
            // keeps a high surrogate at the very end from reading past the text.
            for (qsizetype i = 0; i < stored.size(); ++i) {
                char32_t c = stored.at(i).unicode();
                if (stored.at(i).isHighSurrogate() && i + 1 < stored.size()) {
                    c = QChar::surrogateToUcs4(stored.at(i), stored.at(i + 1));
                    ++i;
                }
                QVERIFY2(e.canStore(c), qPrintable(e.name()));
            }
        }
        // The same two characters in both encodings: UTF-8 holds them as they are, while
        // Windows-1252 has "é" but needs a reference for the omega.
        QCOMPARE(Encoding::utf8().toStorable(u"\u03A9\u00E9"), QStringLiteral("\u03A9\u00E9"));
        QCOMPARE(Encoding::windows1252().toStorable(u"\u03A9\u00E9"), QStringLiteral("&#937;\u00E9"));
    }

    // The 32 characters of 0x80-0x9F, written out: a round trip would not see two of them swapped.
    void windows1252HighControls()
    {
        // clang-format off
        const char16_t expected[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
        };
        // clang-format on
        for (int b = 0x80; b <= 0x9F; ++b) {
            // The table starts at 0x80, so byte 0x85 is looked up at index 5 and must decode to
            // 0x2026. The next check goes the other way, from that character to the single byte.
            QCOMPARE(Windows1252::decodeByte(uchar(b)), QChar(expected[b - 0x80]));
            QCOMPARE(
                Encoding::windows1252().encode(QString(QChar(expected[b - 0x80]))), QByteArray(1, char(b)));
        }
        // Every other byte stands for the character of its own number.
        for (int b : { 0x01, 0x1A, 0x41, 0x7F, 0xA0, 0xE9, 0xFF })
            QCOMPARE(Windows1252::decodeByte(uchar(b)), QChar(char16_t(b)));
    }

    // Each errno the program names, and the message the user reads for it.
    void errnoMessages_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("message");
        // Qt Test turns a plain literal streamed into a row into a QString, which suits this
        // column; a QByteArray column needs the QByteArray spelled out.
        QTest::newRow("ENOENT") << ENOENT << "File not found";
        // Row names carry the errno's number, so that each is distinct and a failure tells which
        // one of the group it was.
        for (int e : { ENOTDIR, ENAMETOOLONG, EINVAL, ELOOP })
            QTest::newRow(qPrintable(QStringLiteral("invalid name %1").arg(e))) << e << "Invalid filename";
        for (int e : { EMFILE, ENFILE })
            QTest::newRow(qPrintable(QStringLiteral("too many %1").arg(e))) << e << "Too many open files";
        for (int e : { EACCES, EPERM, EISDIR, EROFS, ETXTBSY, EBUSY })
            QTest::newRow(qPrintable(QStringLiteral("denied %1").arg(e))) << e << "File access denied";
        for (int e : { ENXIO, ENODEV })
            QTest::newRow(qPrintable(QStringLiteral("drive %1").arg(e))) << e << "Invalid drive";
        for (int e : { ENOSPC, EDQUOT, EFBIG })
            QTest::newRow(qPrintable(QStringLiteral("full %1").arg(e))) << e << "Disk full";
        // EIO has a fixed number in its message, 162, and not the errno's own value.
        QTest::newRow("EIO") << EIO << "I/O error 162";
        // EXDEV stands for every errno without a message of its own: the text then ends in the
        // errno itself, taken from the macro because its value belongs to the platform.
        QTest::newRow("anything else") << EXDEV << QStringLiteral("I/O error %1").arg(EXDEV);
    }
    void errnoMessages()
    {
        QFETCH(int, err);
        QFETCH(QString, message);
        // Two steps are checked as one: the errno is mapped to a code, and the error built from
        // that code words the message.
        QCOMPARE(InOutError(InOutError::codeFromErrno(err)).message(), message);
    }

    void lineBreaks()
    {
        // CR LF is one break, but LF CR is two: the final "\n\r" becomes two line feeds.
        QCOMPARE(LineBreaks::normalize("a\r\nb\rc\nd\n\r"), QByteArray("a\nb\nc\nd\n\n"));
        // Text, unlike bytes, can also hold U+2028 and U+2029, and these become line feeds as
        // well.
        QCOMPARE(LineBreaks::toLineFeeds(u"a\r\nb\u2028c\u2029d\r"), QStringLiteral("a\nb\nc\nd\n"));
        // A break ends a line and does not start another, so the last "\n" adds no empty string.
        // Hence "\n" is one empty line, and an empty text has no lines at all.
        QCOMPARE(LineBreaks::split(u"a\n\nb\n"),
            QStringList({ QStringLiteral("a"), QString(), QStringLiteral("b") }));
        QCOMPARE(LineBreaks::split(u"\n"), QStringList { QString() });
        QVERIFY(LineBreaks::split(u"").isEmpty());
    }

    // Files of every line break, with and without a byte order mark, in both encodings: what the page
    // reads, and that saving it unchanged writes the file again.
    void lineBreaksKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("sameBytes");
        // The lone 0xE9 is not valid UTF-8, which makes files of these lines Windows-1252; the set
        // below holds valid sequences and is found to be UTF-8. No row here has a declaration to
        // help.
        const QByteArray lines[] = { "<p>caf\xE9</p>", "<b>x</b>", "end" };
        const QByteArray utf8Lines[] = { "<p>caf\xC3\xA9</p>", "<b>\xE2\x82\xAC</b>", "end" };
        const QByteArray mark(Utf8::ByteOrderMark);
        // breaks[0] goes after the first line and breaks[1] after the second; shown is the name
        // the load must report. sameBytes is false for mixed files, which cannot be saved as they
        // were.
        const struct
        {
            const char *name;
            const char *breaks[2];
            const char *shown;
            bool sameBytes;
        } kinds[] = {
            { "CR LF", { "\r\n", "\r\n" }, "CR LF", true },
            { "LF", { "\n", "\n" }, "LF", true },
            { "CR", { "\r", "\r" }, "CR", true },
            { "mixed, LF most", { "\n", "\r\n" }, "LF", false },
            { "mixed, CR most", { "\r", "\r\n" }, "CR", false },
        };
        for (const auto &kind : kinds) {
            for (const bool utf8 : { false, true }) {
                const QByteArray *l = utf8 ? utf8Lines : lines;
                QByteArray file = l[0] + kind.breaks[0] + l[1] + kind.breaks[1] + l[2];
                // With two breaks a mixed file would be a tie. The third makes a majority: LF, CR
                // LF, LF is two to one for LF.
                if (QByteArrayView(kind.name).startsWith("mixed"))
                    file += QByteArray(kind.breaks[0]) + "more";
                const QString encoding = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind.name, encoding)))
                    << file << kind.shown << encoding << kind.sameBytes;
                // Only UTF-8 has a byte order mark. Its rows expect the same encoding name as
                // those without it, so the loss of a mark shows up in the saved bytes.
                if (utf8) {
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1, UTF-8 with a byte order mark").arg(kind.name)))
                        << mark + file << kind.shown << encoding << kind.sameBytes;
                }
            }
        }
        // With no break to go by, the page gets CR LF, which is what lines added later would be
        // saved with.
        QTest::newRow("no line break") << QByteArray("<p>one line</p>") << "CR LF"
                                       << "Windows-1252" << true;
        QTest::newRow("no line break, UTF-8 with a byte order mark") << mark + "caf\xC3\xA9"
                                                                     << "CR LF"
                                                                     << "UTF-8" << true;
        QTest::newRow("empty") << QByteArray() << "CR LF"
                               << "Windows-1252" << true;
        QTest::newRow("a line break only at the end") << QByteArray("<p>x</p>\n") << "LF"
                                                      << "Windows-1252" << true;
        QTest::newRow("empty lines of CR") << QByteArray("\r\r\ra") << "CR"
                                           << "Windows-1252" << true;
    }
    void lineBreaksKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lineBreak);
        QFETCH(QString, encoding);
        QFETCH(bool, sameBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        const PageFile::Loaded page = PageFile::load(path, PageFile::Limits::smallPages());
        QCOMPARE(page.lineBreak.name(), lineBreak);
        QCOMPARE(page.encoding.name(), encoding);
        // In memory a page has '\n' alone; the file's own break is kept beside the text in
        // page.lineBreak and put back by fileBytes().
        QVERIFY(!page.text.contains(QLatin1Char('\r')));
        const QByteArray saved = PageFile::fileBytes(page.text, page.encoding, page.lineBreak);
        // A file that mixes them comes back with the one it uses most throughout.
        QCOMPARE(saved, LineBreaks::normalize(bytes).replace('\n', page.lineBreak.characters().latin1()));
        // Held against the original bytes too, so that these rows do not rest on normalize() being
        // right.
        if (sameBytes)
            QCOMPARE(saved, bytes);
        // The page is as long as the bytes saved.
        QCOMPARE(
            page.encoding.headerLength() + page.encoding.fileLength(page.text, page.lineBreak), saved.size());
    }

    // The capacity counts a line break as the bytes it writes: 480 lines of 32,300 bytes with LF fit,
    // the same text with CR LF (32,780 bytes) does not. Without 32 KB pages the bound is 16 MiB.
    void limitsCountTheFilesOwnLineBreaks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("smallPages");
        QTest::addColumn<bool>("opens");
        // 480 lines of 67 bytes make 32,160, and 140 more without a break bring it to 32,300. Each
        // line then costs one byte more with CR LF: 32,300 + 480 = 32,780, over the limit of
        // 32,758.
        QByteArray lf;
        for (int i = 0; i < 480; ++i)
            lf += QByteArray(66, 'a') + '\n';
        lf += QByteArray(32300 - lf.size(), 'z');
        // Checks the sample itself: were its size or line count changed, the rows below would no
        // longer lie on the two sides of the limit.
        QCOMPARE(lf.size(), 32300);
        QCOMPARE(lf.count('\n'), 480);
        // replace() changes the array it is called on, so it works on a copy and leaves lf as it
        // was.
        const QByteArray crLf = QByteArray(lf).replace("\n", "\r\n");
        QTest::newRow("LF, 32300 bytes") << lf << true << true;
        QTest::newRow("CR LF, the same text") << crLf << true << false;
        QTest::newRow("CR LF, the same text, large pages") << crLf << false << true;
        QTest::newRow("32758 bytes") << QByteArray(32758, 'a') << true << true;
        QTest::newRow("32759 bytes") << QByteArray(32759, 'a') << true << false;
        // The mark's three bytes count towards the limit: 3 + 32,756 = 32,759, one too many.
        QTest::newRow("UTF-8, mark counted")
            << QByteArray(Utf8::ByteOrderMark) + QByteArray(32756, 'a') << true << false;
        // Mixed, mostly LF: saved with LF throughout it shrinks below the limit.
        QTest::newRow("mixed, shrinks to fit") << QByteArray(32760 - 8, 'a') + "\r\n\r\n\n\n\n"
                                               << true << true;
        // Mixed, mostly CR LF: the lone LF saved as CR LF takes it a byte past the limit.
        QTest::newRow("mixed, grows past") << QByteArray(32758 - 7, 'a') + "\r\n\r\n\r\n\n" << true << false;
        // Windows-1252: every byte but NUL and the line breaks, the undefined ones among them, saved
        // as the one byte it was.
        QByteArray everyByte;
        // The counter is an int because a byte could never reach 256 to end the loop. NUL is left
        // out since it is saved as "&#0;", and line breaks since their length depends on the
        // file's break.
        for (int byte = 1; byte < 256; ++byte) {
            if (byte != '\n' && byte != '\r')
                everyByte += char(byte);
        }
        // The loop gives 253 bytes. 32,759 / 253 is 129 in whole numbers, so 130 repeats make
        // 32,890, which is then cut to one past the limit. Without the added repeat the sample
        // would come out short.
        everyByte = everyByte.repeated(32759 / everyByte.size() + 1).left(32759);
        QTest::newRow("every byte, 32758") << everyByte.left(32758) << true << true;
        QTest::newRow("every byte, 32759") << everyByte << true << false;
        QTest::newRow("16 MiB, large pages") << QByteArray(PageFile::LargePageLimit, 'a') << false << true;
        QTest::newRow("16 MiB and a byte, large pages")
            << QByteArray(PageFile::LargePageLimit + 1, 'a') << false << false;
    }
    void limitsCountTheFilesOwnLineBreaks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, smallPages);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        const PageFile::Limits limits
            = smallPages ? PageFile::Limits::smallPages() : PageFile::Limits::largePages();
        // Either way out is checked against the row: a load that returns must be one that opens,
        // and TextTooLong must come from one that does not. The message is the same for small and
        // large pages.
        try {
            const PageFile::Loaded page = PageFile::load(path, limits);
            QVERIFY2(opens, "loaded");
            // Measured on what a save would write, not on the size of the file read; for mixed
            // line breaks the two differ.
            QVERIFY(page.encoding.headerLength() + page.encoding.fileLength(page.text, page.lineBreak)
                <= limits.text);
        } catch (const TextTooLong &e) {
            QVERIFY2(!opens, "refused");
            QCOMPARE(e.message(), QStringLiteral("Text greater than 32K"));
        }
    }

    void limitsAndTheirMessages()
    {
        const PageFile::Limits small = PageFile::Limits::smallPages();
        // Small pages have two bounds: the file may be up to 32,768 bytes, but the text only
        // 32,758. Large pages use one figure for both.
        QCOMPARE(small.fileSize, 32768);
        QCOMPARE(small.text, 32758);
        // Messages are compared character for character, so a change of wording in the library has
        // to be made here as well.
        QCOMPARE(small.tooBigMessage(), QStringLiteral("File to big (greater than 32 Kb) !"));
        const PageFile::Limits large = PageFile::Limits::largePages();
        QCOMPARE(large.fileSize, 16 * 1024 * 1024);
        QCOMPARE(large.text, 16 * 1024 * 1024);
        QCOMPARE(large.tooBigMessage(), QStringLiteral("File to big (greater than 16 Mb) !"));
    }

    // The break used most wins, and ties are settled in the order CR LF, LF, CR. The first row,
    // with none to count, gives CR LF.
    void lineBreakDetection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("none") << QByteArray("abc") << "CR LF";
        // CR is counted twice and LF once; with another byte between them they do not join into CR
        // LF.
        QTest::newRow("CR then LF apart") << QByteArray("a\rb\nc\r") << "CR";
        // Two LF and two CR, so this is also a tie, which LF wins.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb\n\rc") << "LF";
        QTest::newRow("LF and CR tie") << QByteArray("a\nb\rc") << "LF";
        QTest::newRow("CR LF beats LF on a tie") << QByteArray("a\r\nb\nc") << "CR LF";
        // Each "\r\r\n" is a CR followed by a CR LF, never two CRs and an LF. That makes two of
        // each, and CR LF wins the tie.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\r\n") << "CR LF";
        // The last CR has no byte after it to tell whether an LF follows; it must still be
        // counted.
        QTest::newRow("CR at the very end") << QByteArray("a\r") << "CR";
    }
    void lineBreakDetection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lineBreak);
        QCOMPARE(LineBreak::detect(bytes).name(), lineBreak);
    }

    // The declaration detection reads, found and rewritten: the charset's name changes, nothing else.
    void charsetDeclaration_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("charset"); // empty: none found
        QTest::addColumn<QByteArray>("asUtf8");
        QTest::addColumn<QByteArray>("asWindows1252");
        const QByteArray equiv
            = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
        const QByteArray equivUtf8
            = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
        QTest::newRow("http-equiv") << "<HTML>\r\n" + equiv + "\r\n<p>" << QByteArray("windows-1252")
                                    << "<HTML>\r\n" + equivUtf8 + "\r\n<p>"
                                    << "<HTML>\r\n" + equiv + "\r\n<p>";
        // The name is reported in lower case, but the file's own capitals are left alone when it
        // already says UTF-8, and a new name is written in capitals to match.
        QTest::newRow("meta charset, capitals kept")
            << QByteArray("<meta charset=\"UTF-8\"><p>") << QByteArray("utf-8")
            << QByteArray("<meta charset=\"UTF-8\"><p>") << QByteArray("<meta charset=\"WINDOWS-1252\"><p>");
        // ISO-8859-1 is treated as Windows-1252, so a change to Windows-1252 finds nothing to
        // rewrite and leaves the name as it stands.
        QTest::newRow("Latin-1 reads as Windows-1252")
            << QByteArray("<meta charset=iso-8859-1>") << QByteArray("iso-8859-1")
            << QByteArray("<meta charset=utf-8>") << QByteArray("<meta charset=iso-8859-1>");
        // "utf8" already names UTF-8, so it is not respelled. Going to Windows-1252 changes the
        // first tag only, the one detection reads.
        QTest::newRow("only the first")
            << QByteArray("<meta charset=utf8><meta charset=utf-8>") << QByteArray("utf8")
            << QByteArray("<meta charset=utf8><meta charset=utf-8>")
            << QByteArray("<meta charset=windows-1252><meta charset=utf-8>");
        QTest::newRow("charset outside a meta tag")
            << QByteArray("<p charset=utf-8>") << QByteArray() << QByteArray("<p charset=utf-8>")
            << QByteArray("<p charset=utf-8>");
        // The tag's last byte is the 1024th: it counts; a byte further in, its name no longer fits.
        const QByteArray tag = "<meta charset=\"utf-8\">";
        const QByteArray atEnd = QByteArray(1024 - tag.size(), ' ') + tag;
        QTest::newRow("ending at byte 1024")
            << atEnd << QByteArray("utf-8") << atEnd
            << QByteArray(1024 - tag.size(), ' ') + "<meta charset=\"windows-1252\">";
        // One more space makes the closing ">" the 1025th byte. The name itself still lies within
        // the first 1024, and that is what decides.
        const QByteArray later = QByteArray(1025 - tag.size(), ' ') + tag;
        QTest::newRow("its end past byte 1024")
            << later << QByteArray("utf-8") << later
            << QByteArray(1025 - tag.size(), ' ') + "<meta charset=\"windows-1252\">";
        // The name begins in the window and ends past it: read whole, not as "utf-".
        const QByteArray crossing = QByteArray(1005, ' ') + tag;
        // 1005 spaces and the 15 characters before the name put it at offsets 1020 to 1024, so its
        // first four bytes are inside the window and the "8" is just outside.
        QTest::newRow("its name across byte 1024")
            << crossing << QByteArray("utf-8") << crossing
            << QByteArray(1005, ' ') + "<meta charset=\"windows-1252\">";
        // The 14 characters of "<meta charset=" end exactly at byte 1024, leaving the quote and
        // the name beyond it. Nothing is found, so both rewrites return the bytes unchanged.
        const QByteArray outside = QByteArray(1024 - 14, ' ') + tag;
        QTest::newRow("its name past byte 1024") << outside << QByteArray() << outside << outside;
    }
    void charsetDeclaration()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, asUtf8);
        QFETCH(QByteArray, asWindows1252);
        const std::optional<CharsetDeclaration::Found> found = CharsetDeclaration::find(bytes);
        QCOMPARE(found ? found->charset : QByteArray(), charset);
        // start and length must span the name alone, without quotes. They are checked on the
        // original bytes, lowered first because charset is given in lower case.
        if (found)
            QCOMPARE(bytes.mid(found->start, found->length).toLower(), charset);
        QCOMPARE(CharsetDeclaration::rewrite(bytes, Encoding::utf8()), asUtf8);
        QCOMPARE(CharsetDeclaration::rewrite(bytes, Encoding::windows1252()), asWindows1252);
        // What detection reads is the declaration found.
        QCOMPARE(Encoding::detect(asUtf8).kind(), found ? Encoding::Utf8 : Encoding::detect(bytes).kind());
        // With no declaration rewrite() changes nothing, so detection has to answer as it did for
        // the original bytes.
        QCOMPARE(Encoding::detect(asWindows1252).kind(),
            found ? Encoding::Windows1252 : Encoding::detect(bytes).kind());
    }

    // The same found in a page's text, where what comes before it may take more bytes, or fewer,
    // than characters.
    void charsetDeclarationInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QString>("converted"); // empty: nothing to change
        const QString equiv
            = QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">");
        QTest::newRow("Windows-1252, CR LF")
            << QStringLiteral("<HTML>\n") + equiv.arg(u"windows-1252") << int(Encoding::Windows1252)
            << int(LineBreak::CrLf) << QStringLiteral("<HTML>\n") + equiv.arg(u"utf-8");
        // "é" takes two bytes and the euro sign three, so the edit's position, which counts
        // characters, is not the tag's offset in the file.
        QTest::newRow("UTF-8 with a mark, accents before it")
            << QStringLiteral("<!-- caf\u00E9 \u20AC -->\n<meta charset=utf-8>") << int(Encoding::Utf8)
            << int(LineBreak::Lf) << QStringLiteral("<!-- caf\u00E9 \u20AC -->\n<meta charset=windows-1252>");
        // 300 lines of "é", after the mark: 903 bytes with LF, 1203 with CR LF.
        const QString lines = QString(300, QChar(0xE9)).replace(QChar(0xE9), QStringLiteral("\u00E9\n"));
        // The lines are only 600 characters, so a window counted in characters would still reach
        // the tag. Counted as the file's bytes with CR LF, it starts at 1203 and is not found.
        QTest::newRow("past the window in bytes, not in characters")
            << lines + QStringLiteral("<meta charset=utf-8>") << int(Encoding::Utf8) << int(LineBreak::CrLf)
            << QString();
        QTest::newRow("the same with LF fits")
            << lines + QStringLiteral("<meta charset=utf-8>") << int(Encoding::Utf8) << int(LineBreak::Lf)
            << lines + QStringLiteral("<meta charset=windows-1252>");
        // The page is held as Windows-1252 but its tag already says UTF-8, the encoding it is
        // being changed to, so there is no edit to make.
        QTest::newRow("already says it") << QStringLiteral("<meta charset=utf-8>")
                                         << int(Encoding::Windows1252) << int(LineBreak::CrLf) << QString();
    }
    void charsetDeclarationInText()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(int, lineBreak);
        QFETCH(QString, converted);
        // A UTF-8 page always has the mark here, so its three bytes are part of the offset at
        // which the declaration is looked for. The target is the other encoding of the two.
        const Encoding current = encoding == Encoding::Utf8 ? Encoding::utf8(true) : Encoding::windows1252();
        const Encoding target = encoding == Encoding::Utf8 ? Encoding::windows1252() : Encoding::utf8();
        const LineBreak breaks(static_cast<LineBreak::Kind>(lineBreak));
        const std::optional<CharsetDeclaration::TextEdit> edit
            = CharsetDeclaration::retarget(text, current, breaks, target);
        // An empty converted column means that no edit may be returned. The checks after this one
        // read the edit, so such rows stop here.
        QCOMPARE(bool(edit), !converted.isEmpty());
        if (!edit)
            return;
        // Applied to a copy, since text is needed unchanged for the comparison with rewrite().
        // Both sides of that one are encoded with the current encoding: only the name in the tag
        // changes, not the way the page is stored.
        QCOMPARE(QString(text).replace(edit->position, edit->length, edit->text), converted);
        // As rewrite() does it to the file.
        QCOMPARE(CharsetDeclaration::rewrite(PageFile::fileBytes(text, current, breaks), target),
            PageFile::fileBytes(converted, current, breaks));
    }

private:
    // Not a slot, so Qt Test does not run it as a test. A failed check in here marks the test as
    // failed but returns from this function only, and the caller goes on. The file is closed as it
    // goes out of scope, so all its bytes are written before the page is loaded.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
};

// Runs the tests under a QCoreApplication, with no display needed. The class is declared in this
// source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPageFormat)
#include "tst_pageformat.moc"

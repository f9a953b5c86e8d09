#include "pageformat/encoding.h"
#include "pageformat/error.h"
#include "pageformat/linebreaks.h"
#include "pageformat/windows1252.h"

#include <QTest>

#include <cerrno>

// The page file format on its own, without a widget: this suite links Qt Core and the format's
// library only, so a widget used there fails its link.
class TestPageFormat : public QObject
{
    Q_OBJECT

private slots:
    void detectsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byteOrderMark");
        const int ansi = Encoding::Windows1252;
        const int utf8 = Encoding::Utf8;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<p>x</p>") << utf8 << true;
        QTest::newRow("byte order mark, then no UTF-8") << QByteArray("\xEF\xBB\xBF\xE9") << ansi << false;
        QTest::newRow("meta charset") << QByteArray("<meta charset=\"utf-8\">caf\xC3\xA9") << utf8 << false;
        QTest::newRow("meta charset, any case and quote")
            << QByteArray("<META CHARSET='UTF-8'>caf\xC3\xA9") << utf8 << false;
        QTest::newRow("meta charset unquoted, plain ASCII")
            << QByteArray("<meta charset=utf8>abc") << utf8 << false;
        QTest::newRow("http-equiv") << QByteArray(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\xE2\x82\xAC")
                                    << utf8 << false;
        QTest::newRow("declared Latin-1 wins over UTF-8 bytes") << QByteArray(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\xC3\xA9")
                                                                << ansi << false;
        QTest::newRow("declared UTF-8, bytes are not")
            << QByteArray("<meta charset=\"utf-8\">caf\xE9") << ansi << false;
        // Valid UTF-8, so that only a <metadata> taken for <meta> makes it Windows-1252.
        QTest::newRow("not a meta tag")
            << QByteArray("<metadata charset=\"windows-1252\">\xC3\xA9") << utf8 << false;
        QTest::newRow("declaration past the first 1024 bytes")
            << QByteArray(1024, ' ') + QByteArray("<meta charset=\"windows-1252\">\xC3\xA9") << utf8 << false;
        QTest::newRow("undeclared UTF-8")
            << QByteArray("\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80") << utf8 << false;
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
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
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

    void fileLengthCountsWhatIsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII and a line break") << QStringLiteral("ab\ncd");
        QTest::newRow("accents, euro, CJK, emoji") << QStringLiteral("\u00E9\u20AC\u4E2D\U0001F600");
        QTest::newRow("what Windows-1252 cannot hold") << QStringLiteral("\u03A9\U0001F600");
        QTest::newRow("NUL and a lone surrogate") << QString(QChar(0)) + QChar(0xD800);
    }
    void fileLengthCountsWhatIsWritten()
    {
        QFETCH(QString, text);
        const QString page = QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        for (const Encoding e : { Encoding::windows1252(), Encoding::utf8(), Encoding::utf8(true) }) {
            QCOMPARE(e.headerLength() + e.fileLength(text), e.encode(page).size());
            // What the file can hold goes in as it is; the rest as references, which it can hold.
            const QString stored = e.toStorable(text);
            for (qsizetype i = 0; i < stored.size(); ++i) {
                char32_t c = stored.at(i).unicode();
                if (stored.at(i).isHighSurrogate() && i + 1 < stored.size()) {
                    c = QChar::surrogateToUcs4(stored.at(i), stored.at(i + 1));
                    ++i;
                }
                QVERIFY2(e.canStore(c), qPrintable(e.name()));
            }
        }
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
        QTest::newRow("ENOENT") << ENOENT << "File not found";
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
        QTest::newRow("EIO") << EIO << "I/O error 162";
        QTest::newRow("anything else") << EXDEV << QStringLiteral("I/O error %1").arg(EXDEV);
    }
    void errnoMessages()
    {
        QFETCH(int, err);
        QFETCH(QString, message);
        QCOMPARE(InOutError(InOutError::codeFromErrno(err)).message(), message);
    }

    void lineBreaks()
    {
        QCOMPARE(LineBreaks::normalize("a\r\nb\rc\nd\n\r"), QByteArray("a\nb\nc\nd\n\n"));
        QCOMPARE(LineBreaks::toLineFeeds(u"a\r\nb\u2028c\u2029d\r"), QStringLiteral("a\nb\nc\nd\n"));
        QCOMPARE(LineBreaks::split(u"a\n\nb\n"),
            QStringList({ QStringLiteral("a"), QString(), QStringLiteral("b") }));
        QCOMPARE(LineBreaks::split(u"\n"), QStringList { QString() });
        QVERIFY(LineBreaks::split(u"").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPageFormat)
#include "tst_pageformat.moc"

/*
 * Checks the arithmetic behind a page that takes three forms: memo text with a bare LF for a
 * break, page text with CR LF, and the encoded bytes of the file. Where a slot has a partner named
 * with _data, Qt Test runs it once per row of that partner, and QFETCH reads the row's values by
 * column name. Entered text is followed through memo text to its lengths, and the last length is
 * held against real encoder output. The other slots cover the capacity limit, text that may go in
 * unconverted, and the replacements within one line.
 */
#include "pageformat/encoding.h"
#include "pageformat/pagerules.h"

#include <QTest>

#include <tuple>

// The page's rules on their own, without a widget: this suite links Qt Core and the format's library
// only.
class TestPageRules : public QObject
{
    Q_OBJECT

private slots:
    // What entered text becomes in the memo, and what it takes on the page and in the file.
    void countsWhatTheFileHolds_data()
    {
        // Rows stream their values in the order the columns are added here, and each value must
        // have exactly its column's type.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("memoText");
        QTest::addColumn<int>("pageLength");
        QTest::addColumn<int>("fileLength");
        // These numbers are positions in the encodings array of countsWhatTheFileHolds, so the
        // order there must stay the same.
        const int ansi = 0;
        const int utf8 = 1;
        const int utf8Marked = 2;
        QTest::newRow("1252: empty") << ansi << QString() << QString() << 0 << 0;
        QTest::newRow("1252: CR LF counts two")
            << ansi << QStringLiteral("a\r\nb") << QStringLiteral("a\nb") << 4 << 4;
        // Three letters and two breaks of two bytes each: 3 + 2 * 2 = 7. A CR followed by LF is
        // one break, but here they stand apart.
        QTest::newRow("1252: CR and LF alone, each a break")
            << ansi << QStringLiteral("a\rb\nc") << QStringLiteral("a\nb\nc") << 7 << 7;
        QTest::newRow("1252: line and paragraph separators")
            << ansi << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a\nb\nc") << 7 << 7;
        QTest::newRow("1252: U+007F")
            << ansi << QStringLiteral("\u007F") << QStringLiteral("\u007F") << 1 << 1;
        // Byte 0x80 of this encoding is the euro sign, so U+0080 has no byte of its own and turns
        // into a decimal reference of six characters.
        QTest::newRow("1252: U+0080 is no character of it")
            << ansi << QStringLiteral("\u0080") << QStringLiteral("&#128;") << 6 << 6;
        QTest::newRow("1252: euro, accent, Y diaeresis")
            << ansi << QStringLiteral("\u20AC\u00E9\u0178") << QStringLiteral("\u20AC\u00E9\u0178") << 3 << 3;
        QTest::newRow("1252: greek") << ansi << QStringLiteral("\u03A9") << QStringLiteral("&#937;") << 6
                                     << 6;
        // The two surrogates are joined before the number is written: 0x1F600 is 128512, which
        // gives nine characters instead of two references.
        QTest::newRow("1252: outside the BMP, one reference")
            << ansi << QStringLiteral("\U0001F600") << QStringLiteral("&#128512;") << 9 << 9;
        QTest::newRow("1252: NUL") << ansi << QString(QChar(0)) << QStringLiteral("&#0;") << 4 << 4;
        QTest::newRow("1252: lone surrogate")
            << ansi << QString(QChar(0xD800)) << QStringLiteral("&#55296;") << 8 << 8;
        QTest::newRow("UTF-8: U+007F, one byte")
            << utf8 << QStringLiteral("\u007F") << QStringLiteral("\u007F") << 1 << 1;
        QTest::newRow("UTF-8: U+0080, two")
            << utf8 << QStringLiteral("\u0080") << QStringLiteral("\u0080") << 1 << 2;
        QTest::newRow("UTF-8: U+07FF, two")
            << utf8 << QStringLiteral("\u07FF") << QStringLiteral("\u07FF") << 1 << 2;
        QTest::newRow("UTF-8: U+0800, three")
            << utf8 << QStringLiteral("\u0800") << QStringLiteral("\u0800") << 1 << 3;
        QTest::newRow("UTF-8: U+FFFF, three")
            << utf8 << QStringLiteral("\uFFFF") << QStringLiteral("\uFFFF") << 1 << 3;
        // Page length counts UTF-16 units, so a surrogate pair is 2 there, while the file takes
        // four bytes.
        QTest::newRow("UTF-8: U+10000, four")
            << utf8 << QStringLiteral("\U00010000") << QStringLiteral("\U00010000") << 2 << 4;
        QTest::newRow("UTF-8: CR LF counts two")
            << utf8 << QStringLiteral("\u00E9\r\n") << QStringLiteral("\u00E9\n") << 3 << 4;
        QTest::newRow("UTF-8: greek stays")
            << utf8 << QStringLiteral("\u03A9") << QStringLiteral("\u03A9") << 1 << 2;
        QTest::newRow("UTF-8: NUL") << utf8 << QString(QChar(0)) << QStringLiteral("&#0;") << 4 << 4;
        // UTF-8 could encode this in three bytes, yet it becomes a reference, because the text
        // control would take the character itself for a break.
        QTest::newRow("UTF-8: U+FDD0, a break of the text control")
            << utf8 << QStringLiteral("\uFDD0") << QStringLiteral("&#64976;") << 8 << 8;
        QTest::newRow("UTF-8: lone surrogate")
            << utf8 << QString(QChar(0xDC00)) << QStringLiteral("&#56320;") << 8 << 8;
        // fileLength stays at the two bytes of the letter, so it can be used for a piece of text;
        // pageFileLength answers for the whole file.
        QTest::newRow("UTF-8 with its mark: the mark is not in the text")
            << utf8Marked << QStringLiteral("\u00E9") << QStringLiteral("\u00E9") << 1 << 2;
    }
    void countsWhatTheFileHolds()
    {
        QFETCH(int, encoding);
        QFETCH(QString, entered);
        QFETCH(QString, memoText);
        QFETCH(int, pageLength);
        QFETCH(int, fileLength);
        const Encoding encodings[] = { Encoding::windows1252(), Encoding::utf8(), Encoding::utf8(true) };
        const PageRules rules(encodings[encoding]);
        QCOMPARE(rules.toMemoText(entered), memoText);
        // pageLength needs no encoding, since the references are already spelled out in the memo
        // text. Both lengths start from the expected memo text, not from the converted one.
        QCOMPARE(PageRules::pageLength(memoText), pageLength);
        QCOMPARE(rules.fileLength(memoText), fileLength);
        // The whole file, against what the encoder writes for the page.
        const QString page = QString(memoText).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QCOMPARE(rules.pageFileLength(memoText), rules.encoding().encode(page).size());
    }

    void capacityRefusesWhatWouldOverfill_data()
    {
        QTest::addColumn<int>("pageBytes");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("fits");
        // The limit is inclusive: an edit fits when pageBytes - removed + added is at most this
        // number. With 32757 bytes in the page, a line break of two gives 32759 and is refused.
        const int full = 32758;
        QTest::newRow("full, nothing added") << full << 0 << 0 << true;
        QTest::newRow("full, a byte more") << full << 0 << 1 << false;
        QTest::newRow("a byte short, a byte in") << full - 1 << 0 << 1 << true;
        QTest::newRow("a byte short, a line break") << full - 1 << 0 << 2 << false;
        QTest::newRow("two short, a line break") << full - 2 << 0 << 2 << true;
        QTest::newRow("full, three for three") << full << 3 << 3 << true;
        QTest::newRow("full, two for one") << full << 1 << 2 << false;
        QTest::newRow("empty, the whole capacity") << 0 << 0 << full << true;
        QTest::newRow("empty, a byte past it") << 0 << 0 << full + 1 << false;
    }
    void capacityRefusesWhatWouldOverfill()
    {
        QFETCH(int, pageBytes);
        QFETCH(int, removed);
        QFETCH(int, added);
        QFETCH(bool, fits);
        // Pins the capacity itself, since the rows carry their own copy of the number; a change of
        // the limit has to be made in both places.
        QCOMPARE(PageRules::capacity(), 32758);
        QCOMPARE(PageRules::fits(pageBytes, removed, added), fits);
    }

    void insertsAsItIs_data()
    {
        // The call takes no encoding, so its answer rests on the text alone. Memo text already has
        // LF for its breaks, which is why LF passes while CR and the separators do not.
        QTest::addColumn<QString>("memoText");
        QTest::addColumn<bool>("asItIs");
        QTest::newRow("letters and a line break") << QStringLiteral("ab\n\u00E9") << true;
        QTest::newRow("reference") << QStringLiteral("&#937;") << true;
        QTest::newRow("CR") << QStringLiteral("a\rb") << false;
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029") << false;
        QTest::newRow("U+FDD0") << QStringLiteral("\uFDD0") << false;
        QTest::newRow("U+FDD1") << QStringLiteral("\uFDD1") << false;
        // Either half may join a half beside the edit.
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << false;
    }
    void insertsAsItIs()
    {
        QFETCH(QString, memoText);
        QFETCH(bool, asItIs);
        QCOMPARE(PageRules::insertsAsItIs(memoText), asItIs);
    }

    // What a conversion puts in place of the characters the new encoding cannot hold.
    void replacementsOfALine()
    {
        using Found = QList<std::tuple<qsizetype, qsizetype, QString>>;
        // Turns each replacement into a tuple, so that QCOMPARE can compare whole lists, order
        // included. The result of replacementsIn must not point into the temporary PageRules,
        // which before C++23 is gone when the loop body runs.
        const auto found = [](Encoding encoding, QStringView line) {
            Found out;
            for (const PageRules::Replacement &r : PageRules(encoding).replacementsIn(line))
                out.append({ r.from, r.to, r.text });
            return out;
        };
        QCOMPARE(found(Encoding::windows1252(), u"a\u03A9b\U0001F600\u00E9"),
            (Found { { 1, 2, QStringLiteral("&#937;") }, { 3, 5, QStringLiteral("&#128512;") } }));
        QCOMPARE(found(Encoding::utf8(), u"a\u03A9b\U0001F600\u00E9"), Found {});
        // UTF-8 still replaces NUL and a lone surrogate. The view carries its length, so the NUL
        // at the front does not end the line.
        QCOMPARE(found(Encoding::utf8(), QString(QChar(0)) + QChar(0xD800)),
            (Found { { 0, 1, QStringLiteral("&#0;") }, { 1, 2, QStringLiteral("&#55296;") } }));
    }
};

// Creates a QCoreApplication only, so the suite runs without a display.
QTEST_GUILESS_MAIN(TestPageRules)
#include "tst_pagerules.moc"

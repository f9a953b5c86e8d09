/*
 * Checks TextSearch on texts short enough to count the matches by hand. A table of rows feeds one
 * test, which runs a single search, compares the position and the wrap flag, and then has
 * matchesAt confirm the place found. A second test covers the list of matches and the check at one
 * given position.
 */
#include "markup/textsearch.h"

#include <QTest>

// The search over a page's text, without a widget: this suite links Qt Core and the markup library
// only. Where a word ends, and where a search starts and wraps.
class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("wrapped");

        // The two matches cover 0 to 3 and 4 to 7, end excluded, so start values near 4 and 7 show
        // which edge of a match counts.
        const QString two = QStringLiteral("abc abc");
        QTest::newRow("forward, a match starting at from")
            << two << "abc" << false << false << true << 4 << 4 << false;
        QTest::newRow("forward, past the end") << two << "abc" << false << false << true << 5 << 0 << true;
        // Backward, a match has to end at or before the start: from 7 the one over 4 to 7 counts,
        // from 6 it ends too late and the one at 0 is taken.
        QTest::newRow("backward, a match ending at from")
            << two << "abc" << false << false << false << 7 << 4 << false;
        QTest::newRow("backward, one ending past from")
            << two << "abc" << false << false << false << 6 << 0 << false;
        // Neither match ends by 2, so the search goes on from the end of the text and reports 4 as
        // wrapped.
        QTest::newRow("backward, past the start")
            << two << "abc" << false << false << false << 2 << 4 << true;
        QTest::newRow("from beyond the text") << two << "abc" << false << false << true << 99 << 0 << true;
        QTest::newRow("case folds beyond ASCII")
            << QStringLiteral("\u00C9T\u00C9") << QStringLiteral("\u00E9t\u00E9") << false << false << true
            << 0 << 0 << false;
        QTest::newRow("case kept beyond ASCII")
            << QStringLiteral("\u00C9T\u00C9") << QStringLiteral("\u00E9t\u00E9") << true << false << true
            << 0 << -1 << false;
        QTest::newRow("over a line break")
            << QStringLiteral("one\ntwo") << "e\nt" << false << false << true << 0 << 2 << false;
        // The "cat" in each of the first four words touches a letter, a digit or an underscore,
        // which leaves the one at 22.
        QTest::newRow("whole words skip letters, digits and '_'")
            << QStringLiteral("concat cat_ cats 2cat cat") << "cat" << false << true << true << 0 << 22
            << false;
        QTest::newRow("whole words, backward")
            << QStringLiteral("cat cats") << "cat" << false << true << false << 8 << 0 << false;
        // The letter takes two UTF-16 units, so the unit before the first "cat" is half a pair. It
        // has to be read as a whole letter for the match at 2 to be refused.
        QTest::newRow("whole words beside a letter outside the BMP")
            << QStringLiteral("\U0001D400cat cat") << "cat" << false << true << true << 0 << 6 << false;
        // The accent is a unit of its own at 4, so a plain comparison would accept 0; the mark
        // belongs to the word.
        QTest::newRow("whole words before a combining mark")
            << QStringLiteral("cafe\u0301 cafe") << "cafe" << false << true << true << 0 << 6 << false;
        QTest::newRow("whole words, punctuation at the edge")
            << QStringLiteral("a<b>c") << "<b>" << false << true << true << 0 << 1 << false;
        // The match at 3 is refused because "2" follows it, so the search wraps to 0.
        QTest::newRow("whole words, a word within the sought text")
            << QStringLiteral("h1 h12") << "h1" << false << true << true << 1 << 0 << true;
        QTest::newRow("not found") << two << "abd" << false << false << true << 0 << -1 << false;
        QTest::newRow("longer than the text")
            << two << "abc abc abc" << false << false << true << 0 << -1 << false;
        QTest::newRow("nothing sought") << two << "" << false << false << true << 0 << -1 << false;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, sought);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWords);
        QFETCH(bool, forward);
        QFETCH(int, from);
        QFETCH(int, position);
        QFETCH(bool, wrapped);

        const TextSearch::Query query { sought, matchCase, wholeWords };
        const TextSearch::Match match = TextSearch::find(
            text, query, from, forward ? TextSearch::Direction::Forward : TextSearch::Direction::Backward);
        QCOMPARE(match.position, qsizetype(position));
        QCOMPARE(match.wrapped, wrapped);
        if (match.found())
            QVERIFY(TextSearch::matchesAt(text, query, match.position));
    }

    // Replace all takes the matches left to right, none overlapping, and only whole words when asked.
    void findAllAndMatchesAt()
    {
        // After the match at 0 the next one may start at 2, not 1, and the last "a" alone is too
        // short.
        QCOMPARE(TextSearch::findAll(QStringLiteral("aaaaa"), { QStringLiteral("aa") }),
            QList<qsizetype>({ 0, 2 }));
        // "cat" stands at 0, 7 and 11. Whole words drop 7, inside "concat"; matching the case, as
        // in the next check, drops 0.
        QCOMPARE(
            TextSearch::findAll(QStringLiteral("Cat concat cat"), { QStringLiteral("cat"), false, true }),
            QList<qsizetype>({ 0, 11 }));
        QCOMPARE(
            TextSearch::findAll(QStringLiteral("Cat concat cat"), { QStringLiteral("cat"), true, false }),
            QList<qsizetype>({ 7, 11 }));
        QVERIFY(TextSearch::findAll(QStringLiteral("abc"), {}).isEmpty());

        const QString text = QStringLiteral("Cat cats");
        QVERIFY(TextSearch::matchesAt(text, { QStringLiteral("cat") }, 0));
        QVERIFY(!TextSearch::matchesAt(text, { QStringLiteral("cat"), true, false }, 0));
        QVERIFY(!TextSearch::matchesAt(text, { QStringLiteral("cat"), false, true }, 4));
        // Two characters are left from 6, so a sought text of four cannot match there.
        QVERIFY(!TextSearch::matchesAt(text, { QStringLiteral("cats") }, 6));
    }
};

QTEST_APPLESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"

#include "support/framefixture.h"
#include "support/testmain.h"

// Find and replace on a full page, through the page window as the find dialog runs them.
class BenchFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start());
        page = fixture.newPage();
        // A full page of short lines, "line" in each of them, and one "last" at the very end.
        const QString line = QStringLiteral("<p>line of text</p>");
        QString text;
        while (PageMemo::pageLength(text) + line.size() + 1 + 4 < PageMemo::capacity())
            text += line + QLatin1Char('\n');
        page->Memo1->setPlainText(text + QStringLiteral("last"));
    }
    void cleanupTestCase() { fixture.stop(); }

    // Find next from the top to the one match at the end, the worst case.
    void findNextOverTheWholePage()
    {
        const TextSearch::Query query { QStringLiteral("last"), false, true };
        QBENCHMARK
        {
            page->Memo1->setSelStart(0);
            page->findText(query, TextSearch::Direction::Forward);
        }
    }

    // Replace all of about 1,600 matches, and back again: two undo steps a round.
    void replaceAllOnAFullPage()
    {
        const TextSearch::Query lower { QStringLiteral("line"), true, true };
        const TextSearch::Query upper { QStringLiteral("LINE"), true, true };
        // Once and back, to see that both do what is timed; the function may run more than once.
        const QString before = page->Memo1->text();
        const int lines = int(before.count(QStringLiteral("line")));
        QCOMPARE(page->replaceAllText(lower, QStringLiteral("LINE")), lines);
        QCOMPARE(page->replaceAllText(upper, QStringLiteral("line")), lines);
        QCOMPARE(page->Memo1->text(), before);
        QBENCHMARK
        {
            page->replaceAllText(lower, QStringLiteral("LINE"));
            page->replaceAllText(upper, QStringLiteral("line"));
        }
    }

private:
    FrameFixture fixture;
    TSub *page = nullptr;
};

CORVANE_TEST_MAIN(BenchFindReplace)
#include "bench_findreplace.moc"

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
        const QString before = page->Memo1->text();
        QBENCHMARK
        {
            page->replaceAllText(lower, QStringLiteral("LINE"));
            page->replaceAllText(upper, QStringLiteral("line"));
        }
        QCOMPARE(page->Memo1->text(), before);
        QCOMPARE(
            page->replaceAllText(lower, QStringLiteral("LINE")), int(before.count(QStringLiteral("line"))));
    }

private:
    FrameFixture fixture;
    TSub *page = nullptr;
};

CORVANE_TEST_MAIN(BenchFindReplace)
#include "bench_findreplace.moc"

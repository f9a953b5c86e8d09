#include "platform/pagememo.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>

// How the page memo's CR LF positions and the page file scale on a full page.
class BenchPageMemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A full page of short lines: the worst case for position conversion.
        QString line = QStringLiteral("<p>line of text</p>");
        QString text;
        while (PageMemo::pageLength(text) + line.size() + 1 < PageMemo::capacity())
            text += line + QLatin1Char('\n');
        memo.setPlainText(text);
    }

    void positionsAcrossTheWholePage()
    {
        const int length = memo.textLength();
        QBENCHMARK
        {
            for (int p = 0; p < length; p += 7)
                memo.toPagePosition(memo.toDocumentPosition(p));
        }
    }

    void selectAndReplace()
    {
        QBENCHMARK
        {
            memo.setSelection(memo.textLength() / 2, 11);
            memo.setSelText(memo.SelText());
        }
    }

    void wholeText()
    {
        QBENCHMARK
        {
            const QString text = memo.text();
            Q_UNUSED(text);
        }
    }

    void saveAndLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QBENCHMARK
        {
            memo.Lines.SaveToFile(path);
            memo.Lines.LoadFromFile(path);
        }
    }

private:
    PageMemo memo;
};

CORVANE_TEST_MAIN(BenchPageMemo)
#include "bench_pagememo.moc"

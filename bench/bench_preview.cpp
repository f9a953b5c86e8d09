/*
 * Times the preview's render and repaint for four kinds of page, each filled almost to the memo's
 * capacity. render_data() gives each kind as an opening, lines to repeat and an ending; render()
 * joins them, puts them into a new page window and waits for the preview to come to rest before
 * timing. The frame and the folder are shared by all rows, so a row closes its page window when it
 * is done.
 */
#include "app/pagepreview.h"
#include "app/previewview.h"
#include "support/framefixture.h"
#include "support/testmain.h"

#include <QImage>
#include <QTemporaryDir>

// The preview's render of a full page (32758 bytes) on the GUI thread: setting the HTML, laying it
// out and scrolling to the caret's line, then painting what the dock shows.
class BenchPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start());
        fixture.frame->resize(1280, 1024);
        QImage photo(800, 600, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        QVERIFY(photo.save(folder.filePath(QStringLiteral("photo.png"))));
    }
    void cleanupTestCase() { fixture.stop(); }

    void render_data()
    {
        // QFETCH in render() looks these columns up by name and type, so both places must change
        // together.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("end");
        const QString body = QStringLiteral("<HTML><BODY text=\"#FFFFFF\" bgcolor=\"#000000\">");
        const QString paragraph = QStringLiteral(
            "<p>Some <B>bold</B> and <I>italic</I> text with <A HREF=\"page.htm\">a link</A> &amp; more.");
        QTest::newRow("paragraphs") << body << QStringList { paragraph } << "</BODY></HTML>";
        QTest::newRow("headers and rules")
            << body << QStringList { QStringLiteral("<H2>Header</H2><center>centred</center><hr>") }
            << "</BODY></HTML>";
        // The picture is entry 31 of the list, which render() goes through again and again.
        QStringList pictured(30, paragraph);
        pictured << QStringLiteral("<IMG SRC=\"photo.png\">");
        QTest::newRow("paragraphs, a picture every 30 lines") << body << pictured << "</BODY></HTML>";
        QTest::newRow("one table") << body + QStringLiteral("<table border=1>")
                                   << QStringList { QStringLiteral(
                                          "<tr><td>cell</td><td><B>bold</B></td><td>1.5</td></tr>") }
                                   << "</table></BODY></HTML>";
    }
    void render()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, lines);
        QFETCH(QString, end);
        QStringList text { start };
        // Two more for each line's CR LF. With the paragraphs row, the opening makes 45 + 2 = 47
        // and each paragraph adds 89 + 2 = 91.
        qsizetype length = start.size() + 2;
        for (qsizetype i = 0; length + lines[i].size() + 2 + end.size() < PageMemo::capacity();
             i = (i + 1) % lines.size()) {
            text << lines[i];
            length += lines[i].size() + 2;
        }
        text << end;
        TSub *page = new TSub(fixture.frame);
        page->openOrBindNewFile(folder.filePath(QStringLiteral("page.htm")));
        page->Memo1->Lines.Add(text);
        // Filling stops less than one line short of capacity, and the longest line costs 91, so a
        // gap of 100 or more means text was lost.
        QVERIFY(page->Memo1->fileLength() > PageMemo::capacity() - 100);
        page->Memo1->setSelStart(page->Memo1->textLength() / 2);
        PagePreview *preview = fixture.frame->pagePreview;
        preview->setShown(true);
        // A render still pending from the opening would otherwise run into the measurement.
        QTRY_VERIFY(!preview->renderPending());
        QBENCHMARK
        {
            preview->render();
            fixture.frame->previewView->viewport()->repaint();
        }
        page->Memo1->setModified(false);
        page->requestClose();
    }

private:
    FrameFixture fixture;
    QTemporaryDir folder;
};

CORVANE_TEST_MAIN(BenchPreview)
#include "bench_preview.moc"

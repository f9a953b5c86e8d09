// The preview dock beside the page windows, and the speed bar above it; the preview by Qt's rich
// text, as it shows when the browser engine's plugin cannot be loaded.
#include "app/pagepreview.h"
#include "preview/previewplugin.h"
#include "preview/previewview.h"
#include "preview/richtextengine.h"
#include "preview/richtextpage.h"
#include "support/framefixture.h"
#include "support/nonregularfiles.h"
#include "support/recordingbrowser.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>

namespace {

// How many pixels of the view's picture are of the colour.
int pixelsOf(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

QString shownText(const MainFrame *frame)
{
    const QTextDocument *document = frame->previewView->document();
    return document ? document->toPlainText() : QString();
}

// Where the view shows a character of its page, in its viewport.
QPoint placeOf(const PreviewView *view, int position)
{
    const QTextDocument *document = view->document();
    const QTextBlock block = document->findBlock(position);
    const int inBlock = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    const QPointF at = document->documentLayout()->blockBoundingRect(block).topLeft()
        + QPointF(line.cursorToX(inBlock), line.y() + line.height() / 2);
    return (at - QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value())).toPoint();
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // No plugin where the preview looks for it.
    void initTestCase() { PreviewPlugin::setFolders({ noPlugin.path() }); }

    void init()
    {
        // Every test starts as the first run did: no preview state remembered.
        QSettings().clear();
        QVERIFY(fixture.start());
        frame = fixture.frame;
        preview = frame->pagePreview;
        frame->resize(1000, 700);
    }
    void cleanup() { fixture.stop(); }

    // The speed bar keeps the frame's whole width, its buttons and their order with the preview
    // shown: the dock sits below it, beside the page windows.
    void speedBarSpansTheFrameAboveThePreview()
    {
        PageWindow *page = fixture.newPage();
        QVERIFY(!frame->previewDock->isVisible());
        QTest::keyClick(page->editor(), Qt::Key_F12);
        QTRY_VERIFY(frame->previewDock->isVisible());

        QCOMPARE(frame->toolBarArea(frame->speedBar), Qt::TopToolBarArea);
        QVERIFY(!frame->speedBar->isMovable());
        QVERIFY(!frame->speedBar->isFloatable());
        QTRY_COMPARE(frame->speedPanel->width(), frame->width());
        QCOMPARE(frame->speedPanel->mapTo(frame, QPoint(0, 0)).x(), 0);
        QCOMPARE(frame->speedPanel->height(), 33);
        const int barBottom = frame->speedPanel->mapTo(frame, QPoint(0, frame->speedPanel->height())).y();
        QVERIFY(frame->previewDock->geometry().top() >= barBottom);
        QVERIFY(frame->clientArea()->mapTo(frame, QPoint(0, 0)).y() >= barBottom);
        QVERIFY(frame->clientArea()->geometry().right() < frame->previewDock->geometry().left());

        const QList<QToolButton *> buttons = frame->speedPanel->findChildren<QToolButton *>();
        QCOMPARE(buttons, QList<QToolButton *>({ frame->openButton, frame->newButton, frame->wizardButton }));
        const QStringList hints { "Open existing file", "Create new", "Page Wizzard" };
        const QStringList pictures { ":/speedbar/open.png", ":/speedbar/new.png", ":/speedbar/wizard.png" };
        const QList<QRect> places { QRect(0, 0, 35, 33), QRect(34, 0, 35, 33), QRect(68, 0, 36, 33) };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons[i]->toolTip(), hints[i]);
            QCOMPARE(buttons[i]->geometry(), places[i]);
            const QSize size = buttons[i]->iconSize();
            QCOMPARE(buttons[i]->icon().pixmap(size).toImage(), QIcon(pictures[i]).pixmap(size).toImage());
        }
        // Nothing offers to hide the speed bar.
        QCOMPARE(frame->createPopupMenu(), nullptr);
    }

    // A page made with Black shows white text on black, and finds the picture and style sheet
    // beside it.
    void showsThePageWithItsPictureAndColours()
    {
        QTemporaryDir dir;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        QVERIFY(picture.save(dir.filePath(QStringLiteral("logo.png"))));
        writeFile(dir.filePath(QStringLiteral("club.css")), "B { color: #00FF00 }");
        const QString path = dir.filePath(QStringLiteral("club.htm"));
        writeFile(path,
            "<HTML>\r\n<HEAD><LINK REL=\"stylesheet\" TYPE=\"text/css\" "
            "HREF=\"club.css\"></HEAD>\r\n<BODY>\r\n"
            "<body text=\"#FFFFFF\" bgcolor=\"#000000\">\r\n"
            "<IMG SRC=\"logo.png\"><p>Welcome, <B>friends</B>\r\n</BODY>\r\n</HTML>");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        commandsFor(page)->previewAction->trigger();
        QVERIFY(commandsFor(page)->previewAction->isChecked());
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Welcome, friends")));

        const QImage view = frame->previewView->viewport()->grab().toImage();
        QCOMPARE(pixelsOf(view, QColor(255, 0, 0)), 40 * 20);
        const int black = pixelsOf(view, Qt::black);
        QVERIFY2(black > view.width() * view.height() / 2, "the page's background is black");
        QVERIFY2(pixelsOf(view, Qt::white) > 20, "the page's text is white");
        QCOMPARE(frame->previewView->palette().color(QPalette::Text), QColor(Qt::white));
        // The style sheet beside it is read too.
        const QTextCursor bold = frame->previewView->document()->find(QStringLiteral("friends"));
        QCOMPARE(bold.charFormat().foreground().color(), QColor(0, 255, 0));
    }

    // The preview renders once typing pauses, and not while a key waits to be handled; hidden, it
    // renders nothing.
    void rendersWhenTypingPausesAndNeverBeforeAWaitingKey()
    {
        PageWindow *page = fixture.newPage();
        page->editor()->setFocus();
        commandsFor(page)->previewAction->trigger();
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Enter your text here...")));
        QVERIFY(!preview->renderPending());

        QTest::keyClicks(page->editor(), QStringLiteral("Hello "));
        QVERIFY(preview->renderPending());
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Hello Enter your text")));
        QVERIFY(!preview->renderPending());

        // The pause ends just as a key arrives: the key goes in first, and the render waits for the
        // pause after it.
        const int renders = preview->renders();
        QCoreApplication::postEvent(
            page->editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        preview->pauseEnded();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(page->editor()->text().contains(QStringLiteral("Hello xEnter")));
        QCOMPARE(preview->renders(), renders);
        QVERIFY(preview->renderPending());
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Hello xEnter")));
        QCOMPARE(preview->renders(), renders + 1);

        commandsFor(page)->previewAction->trigger();
        QVERIFY(!frame->previewDock->isVisible());
        QTest::keyClicks(page->editor(), QStringLiteral("unseen"));
        QVERIFY(!preview->renderPending());
    }

    // The view's scroll position follows the caret's line by proportion.
    void scrollFollowsTheCaretsLine()
    {
        PageWindow *page = fixture.newPage();
        QStringList lines;
        for (int i = 0; i < 201; ++i)
            lines << QStringLiteral("<p>Line %1").arg(i);
        page->editor()->selectAll();
        QVERIFY(page->editor()->setSelText(lines.join(QLatin1Char('\n'))));
        commandsFor(page)->previewAction->trigger();
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Line 200")));
        QScrollBar *bar = frame->previewView->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);

        QCOMPARE(bar->value(), bar->maximum()); // the caret ended on the last line
        page->editor()->setSelStart(0);
        QCOMPARE(bar->value(), 0);
        page->editor()->setSelStart(
            page->editor()->toPagePosition(page->editor()->document()->findBlockByNumber(100).position()));
        QVERIFY(qAbs(bar->value() - bar->maximum() / 2) <= 1);
    }

    // A click on a link opens it in the web browser, relative ones from the page's folder; a link to
    // a place in the page goes there in the preview.
    void linksOpenInTheWebBrowser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("links.htm"));
        QByteArray page
            = "<p><a href=\"other.htm\">Other</a> <A HREF=\"https://example.org/x?y=1\">Remote</A> "
              "<a href=\"#end\">Down</a>";
        for (int i = 0; i < 100; ++i)
            page += "<p>filler";
        page += "<p><a name=\"end\">End</a>";
        writeFile(path, page);
        commandsFor(fixture.openPage(path))->previewAction->trigger();
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Other")));

        RecordingBrowser browser;
        PreviewView *view = frame->previewView;
        const auto click = [view](const QString &text) {
            const QTextCursor found = view->document()->find(text);
            QTest::mouseClick(
                view->viewport(), Qt::LeftButton, {}, placeOf(view, found.selectionStart() + 1));
        };
        click(QStringLiteral("Other"));
        click(QStringLiteral("Remote"));
        QCOMPARE(browser.opened,
            QList<QUrl>({ QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.htm"))),
                QUrl(QStringLiteral("https://example.org/x?y=1")) }));

        view->verticalScrollBar()->setValue(0);
        click(QStringLiteral("Down"));
        QCOMPARE(browser.opened.size(), 2);
        QVERIFY(view->verticalScrollBar()->value() > 0);
        // Links in a browser's blue; an <a name> is no link.
        const auto colourOf = [view](const QString &text) {
            return view->document()->find(text).charFormat().foreground().color();
        };
        QCOMPARE(colourOf(QStringLiteral("Other")), QColor(0x00, 0x00, 0xEE));
        QCOMPARE(colourOf(QStringLiteral("End")), QColor(Qt::black));
    }

    // Switching pages shows the active one; closing the last one leaves the view empty.
    void showsTheActivePage()
    {
        PageWindow *first = fixture.newPage();
        first->editor()->selectAll();
        QVERIFY(first->editor()->setSelText(QStringLiteral("<p>first page")));
        commandsFor(first)->previewAction->trigger();
        QTRY_COMPARE(shownText(frame), QStringLiteral("first page"));
        PageWindow *second = fixture.newPage();
        QVERIFY(commandsFor(second)->previewAction->isChecked());
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Enter your text here...")));
        frame->clientArea()->setActiveSubWindow(first->subWindow());
        QTRY_COMPARE(shownText(frame), QStringLiteral("first page"));

        // The dock's own close button takes the check mark off.
        frame->previewDock->close();
        QVERIFY(!commandsFor(first)->previewAction->isChecked());
        commandsFor(first)->previewAction->trigger();
        QVERIFY(frame->previewDock->isVisible());

        for (PageWindow *page : { first, second }) {
            page->editor()->setModified(false);
            page->subWindow()->close();
        }
        QTRY_VERIFY(shownText(frame).isEmpty());
    }

    // Whether the preview is shown and its width come back in the next frame.
    void shownAndWidthAreRemembered()
    {
        PageWindow *page = fixture.newPage();
        commandsFor(page)->previewAction->trigger();
        frame->resizeDocks({ frame->previewDock }, { 321 }, Qt::Horizontal);
        QTRY_COMPARE(frame->previewDock->width(), 321);
        page->editor()->setModified(false);
        QVERIFY(frame->close());

        restart();
        QVERIFY(frame->previewDock->isVisible());
        QTRY_COMPARE(frame->previewDock->width(), 321);
        page = fixture.newPage();
        QVERIFY(commandsFor(page)->previewAction->isChecked());
        commandsFor(page)->previewAction->trigger();
        page->editor()->setModified(false);
        QVERIFY(frame->close());

        restart();
        QVERIFY(!frame->previewDock->isVisible());
        QVERIFY(!commandsFor(fixture.newPage())->previewAction->isChecked());
    }

    // Without the plugin, the dock says in one line that Qt's rendering shows the page, and why.
    void saysWhenThePluginIsMissing()
    {
        commandsFor(fixture.newPage())->previewAction->trigger();
        QTRY_VERIFY(shownText(frame).contains(QStringLiteral("Enter your text here...")));
        QVERIFY(qobject_cast<PreviewView *>(preview->engine()->view()));
        const auto *note = frame->previewDock->findChild<QLabel *>(QStringLiteral("engineNote"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(),
            QStringLiteral("Qt's rendering, not a browser's: corvane_webpreview.so was not found."));
        QVERIFY(note->height() < 2 * note->fontMetrics().height() + 10);
        QVERIFY(note->geometry().bottom() <= frame->previewView->geometry().top());
    }

    // Pages Qt's rich text reads otherwise than a browser: a <link> before the text of a page without
    // <head> (which Qt took for an element holding the rest), and a body background from CSS (which
    // was thrown away while the CSS text colour was kept).
    void readsPagesAsABrowserDoes_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QColor>("background");
        QTest::newRow("link without head") << QByteArray(
            "<link rel=\"stylesheet\" type=\"text/css\" href=\"dark.css\">\n"
            "<p>Visible text") << QColor(Qt::black);
        QTest::newRow("link in html") << QByteArray(
            "<!DOCTYPE html><html lang=\"en\"><meta charset=\"utf-8\">"
            "<title>T</title><LINK REL=stylesheet TYPE=text/css HREF=dark.css>"
            "<p>Visible text") << QColor(Qt::black);
        QTest::newRow("style without body")
            << QByteArray("<style>body { background: #000080; color: #ffffff }</style><p>Visible text")
            << QColor(0, 0, 0x80);
        QTest::newRow("css over bgcolor")
            << QByteArray("<head><style>body { background-color: #000080; color: "
                          "#fff }</style></head><body bgcolor=\"red\"><p>Visible text")
            << QColor(0, 0, 0x80);
        QTest::newRow("bgcolor of the first body") << QByteArray(
            "<body bgcolor=\"black\" text=\"white\"><body "
            "bgcolor=\"red\"><p>Visible text") << QColor(Qt::black);
    }
    void readsPagesAsABrowserDoes()
    {
        QFETCH(QByteArray, page);
        QFETCH(QColor, background);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("dark.css")), "body { background: #000000; color: #FFFFFF }");
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, page);
        PageWindow *window = fixture.openPage(path);
        QVERIFY(window);
        commandsFor(window)->previewAction->trigger();
        QTRY_COMPARE(shownText(frame), QStringLiteral("Visible text"));
        const QImage view = frame->previewView->viewport()->grab().toImage();
        QVERIFY2(pixelsOf(view, background) > view.width() * view.height() * 9 / 10, "the page's background");
        QVERIFY2(pixelsOf(view, Qt::white) > 20, "the page's text is white");
    }

    // Names that lead to a pipe, a device or a huge file are never read as pictures or style sheets:
    // the page shows without them, and the program goes on.
    void readsOnlyRegularFilesOfABoundedSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("picture a fifo") << "fifo" << QByteArray("<img src=\"special\"><p>After it");
        QTest::newRow("style sheet a fifo")
            << "fifo"
            << QByteArray("<link rel=\"stylesheet\" type=\"text/css\" href=\"special\"><p>After it");
        QTest::newRow("picture a device") << "device" << QByteArray("<img src=\"/dev/zero\"><p>After it");
        QTest::newRow("style sheet a device")
            << "device"
            << QByteArray("<link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\"><p>After it");
        QTest::newRow("picture of 5 GB") << "huge" << QByteArray("<img src=\"special\"><p>After it");
    }
    void readsOnlyRegularFilesOfABoundedSize()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, page);
        QTemporaryDir dir;
        const QString special = dir.filePath(QStringLiteral("special"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(makeSpecialFile(kind, special), QString());
        } else if (kind == QLatin1String("huge")) {
            QFile huge(special);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(qint64(5) << 30)); // sparse: nothing is written
        }
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, page);
        PageWindow *window = fixture.openPage(path);
        QVERIFY(window);
        commandsFor(window)->previewAction->trigger();
        // The picture's place holds nothing.
        QTRY_VERIFY(shownText(frame).endsWith(QStringLiteral("After it")));
    }

    // A page Qt's rich text would take seconds or hours to lay out shows as too complex to preview,
    // and holds up nothing: keys go on reaching the page, and the next page shows.
    void tooComplexPagesHoldUpNothing_data()
    {
        QTest::addColumn<QString>("page");
        const QString open = QStringLiteral("<table><tr><td>");
        const QString close = QStringLiteral("</td></tr></table>");
        QTest::newRow("tables 19 deep") << open.repeated(19) + QStringLiteral("x") + close.repeated(19);
        QTest::newRow("20 unclosed tables") << open.repeated(20) + QStringLiteral("x");
        QTest::newRow("30 unclosed tables") << open.repeated(30) + QStringLiteral("x");
        // Deep enough to take long, not so deep that it is refused before it is laid out.
        QTest::newRow("many deep tables")
            << (open.repeated(DeepestTables) + QStringLiteral("x") + close.repeated(DeepestTables))
                   .repeated(70);
    }
    void tooComplexPagesHoldUpNothing()
    {
        QFETCH(QString, page);
        PageWindow *window = fixture.newPage();
        window->editor()->setFocus();
        window->editor()->selectAll();
        QVERIFY(window->editor()->setSelText(page));
        commandsFor(window)->previewAction->trigger();
        QTRY_COMPARE(frame->previewView->message(), RichTextEngine::tooComplexText());
        QCOMPARE(frame->previewView->document(), nullptr);
        QTest::keyClick(window->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->editor(), QStringLiteral("<p>plain"));
        QCOMPARE(window->editor()->text(), QStringLiteral("<p>plain"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(frame), QStringLiteral("plain"), 60000);
    }

    // Colours as pages write them.
    void pageColours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("hash") << "#FFFFFF" << QColor(Qt::white);
        QTest::newRow("without hash") << "00ff00" << QColor(0, 255, 0);
        QTest::newRow("three digits") << "F00" << QColor(255, 0, 0);
        QTest::newRow("name") << "Navy" << QColor(0, 0, 128);
        QTest::newRow("blanks") << " #000000 " << QColor(Qt::black);
        QTest::newRow("nothing") << "" << QColor();
        QTest::newRow("no colour") << "sky" << QColor();
    }
    void pageColours()
    {
        QFETCH(QString, value);
        QFETCH(QColor, colour);
        QCOMPARE(pageColour(value), colour);
    }

private:
    void restart()
    {
        fixture.stop();
        QVERIFY(fixture.start());
        frame = fixture.frame;
        preview = frame->pagePreview;
        frame->resize(1000, 700);
    }

    QTemporaryDir noPlugin;
    FrameFixture fixture;
    MainFrame *frame = nullptr;
    PagePreview *preview = nullptr;
};

CORVANE_TEST_MAIN(TestPreview)
#include "tst_preview.moc"

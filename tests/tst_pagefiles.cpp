#include "app/pagestatus.h"
#include "document/pagetoobigbox.h"
#include "pageformat/error.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

// HTML as pages hold it: short lines of tags, text and a few accented letters, with LF.
QByteArray htmlLines(qsizetype bytes)
{
    const QByteArray lines[] = {
        "<p>Caf\xE9 au lait, <b>cr\xE8me</b> and <a href=\"menu.htm\">the menu</a>.</p>\n",
        "<tr><td class=\"n\">42</td><td>&amp; more</td></tr>\n",
        "<!-- a comment between the rows -->\n",
        "<li><i>Item</i> with a <code>word</code></li>\n",
    };
    QByteArray out;
    out.reserve(bytes);
    for (int i = 0; out.size() < bytes; ++i)
        out += lines[i % 4];
    out.truncate(bytes - 1);
    out += '\n';
    return out;
}

} // namespace

// Page files as they are kept: their line breaks, the charset they declare, and pages larger than
// 32 KB, through the page window and its memo.
class TestPageFiles : public QObject
{
    Q_OBJECT

    FrameFixture fixture;
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    PageWindow *open(const QString &file, const QByteArray &bytes)
    {
        writeFile(file, bytes);
        return fixture.openPage(file);
    }

    static void undoKey(PageMemo *memo) { QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); }
    static void redoKey(PageMemo *memo) { QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier); }

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup()
    {
        fixture.stop();
        PageWindow::setSmallPages(true);
    }

    // Files of each line break, with and without a byte order mark, in both encodings: the status bar
    // shows the page's, and Save of the page unchanged writes the file again (one that mixes them,
    // with the one it uses most throughout).
    void statusBarAndSavedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray mark(Utf8::ByteOrderMark);
        for (const auto &[name, lineBreak] :
            { std::pair { "CR LF", "\r\n" }, { "LF", "\n" }, { "CR", "\r" } }) {
            const QByteArray ansi = QByteArray("<p>caf\xE9</p>") + lineBreak + "<p>x</p>" + lineBreak;
            const QByteArray utf8 = QByteArray("<p>caf\xC3\xA9</p>") + lineBreak + "<p>\xE2\x82\xAC</p>";
            QTest::newRow(qPrintable(QStringLiteral("%1, Windows-1252").arg(name)))
                << ansi << QStringLiteral("Windows-1252 %1").arg(name) << ansi;
            QTest::newRow(qPrintable(QStringLiteral("%1, UTF-8").arg(name)))
                << utf8 << QStringLiteral("UTF-8 %1").arg(name) << utf8;
            QTest::newRow(qPrintable(QStringLiteral("%1, UTF-8 with a byte order mark").arg(name)))
                << mark + utf8 << QStringLiteral("UTF-8 %1").arg(name) << mark + utf8;
            // Every byte but the breaks' own, in lines of 16 with empty ones between.
            QByteArray everyByte;
            for (int b = 1; b < 256; ++b) {
                if (b != '\r' && b != '\n')
                    everyByte += char(b);
                if (b % 16 == 0)
                    everyByte += QByteArray(lineBreak) + lineBreak;
            }
            QTest::newRow(qPrintable(QStringLiteral("%1, every byte in Windows-1252").arg(name)))
                << everyByte << QStringLiteral("Windows-1252 %1").arg(name) << everyByte;
        }
        QTest::newRow("mixed, LF most")
            << QByteArray("a\nb\r\nc\nd") << "Windows-1252 LF" << QByteArray("a\nb\nc\nd");
        QTest::newRow("no line break")
            << QByteArray("<p>caf\xC3\xA9</p>") << "UTF-8 CR LF" << QByteArray("<p>caf\xC3\xA9</p>");
    }
    void statusBarAndSavedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QByteArray, saved);
        const QString file = path("page.htm");
        PageWindow *page = open(file, bytes);
        PageStatus *status = fixture.frame->pageStatus;
        QTRY_COMPARE(status->encoding() + QLatin1Char(' ') + status->lineBreak(), shown);
        QCOMPARE(status->bytes(), QStringLiteral("%1 / 32758 bytes").arg(saved.size()));
        QVERIFY(!page->editor()->Modified());
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(file), saved);
    }

    // Converted both ways, each a step of Undo and Redo; the saved file has the line breaks shown.
    void lineBreaksConvertWithUndoAndRedo()
    {
        const QString file = path("lf.htm");
        PageWindow *page = open(file, "<p>a</p>\n<p>b</p>\n\n<p>c</p>");
        PageMemo *memo = page->editor();
        QCOMPARE(memo->lineBreak(), LineBreak::lf());
        QCOMPARE(memo->fileLength(), 27);

        page->convertLineBreaks(LineBreak::CrLf);
        QCOMPARE(memo->lineBreak(), LineBreak::crLf());
        QCOMPARE(memo->text(), QStringLiteral("<p>a</p>\r\n<p>b</p>\r\n\r\n<p>c</p>"));
        QCOMPARE(memo->fileLength(), 30);
        QVERIFY(memo->Modified());
        undoKey(memo);
        QCOMPARE(memo->lineBreak(), LineBreak::lf());
        QCOMPARE(memo->fileLength(), 27);
        QVERIFY(!memo->Modified());
        redoKey(memo);
        QCOMPARE(memo->lineBreak(), LineBreak::crLf());
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(file), QByteArray("<p>a</p>\r\n<p>b</p>\r\n\r\n<p>c</p>"));

        // Typing after a conversion is a step of its own: one Undo takes the word, the next the
        // conversion.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "xy");
        page->convertLineBreaks(LineBreak::Lf);
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(file), QByteArray("<p>a</p>\n<p>b</p>\n\n<p>c</p>xy"));
        undoKey(memo);
        QCOMPARE(memo->text(), QStringLiteral("<p>a</p>\r\n<p>b</p>\r\n\r\n<p>c</p>xy"));
        undoKey(memo);
        QCOMPARE(memo->text(), QStringLiteral("<p>a</p>\r\n<p>b</p>\r\n\r\n<p>c</p>"));
        undoKey(memo);
        QCOMPARE(memo->text(), QStringLiteral("<p>a</p>\n<p>b</p>\n\n<p>c</p>"));
        QVERIFY(!memo->document()->isUndoAvailable());
    }

    // Options, Line breaks shows the page's own, and offers CR only while the page has it.
    void lineBreaksMenu()
    {
        const QString file = path("cr.htm");
        PageWindow *page = open(file, "a\rb\rc");
        const auto shown = [this] {
            QStringList items;
            for (QAction *action : fixture.frame->lineBreaksMenu->actions()) {
                if (action->isVisible())
                    items << action->text().remove(QLatin1Char('&'))
                            + (action->isChecked() ? QStringLiteral(" *") : QString());
            }
            return items;
        };
        QCOMPARE(shown(), QStringList({ "CR LF", "LF", "CR *" }));
        fixture.frame->lfAction->trigger();
        QCOMPARE(shown(), QStringList({ "CR LF", "LF *" }));
        undoKey(page->editor());
        QCOMPARE(shown(), QStringList({ "CR LF", "LF", "CR *" }));
        fixture.frame->crLfAction->trigger();
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(file), QByteArray("a\r\nb\r\nc"));
        QCOMPARE(shown(), QStringList({ "CR LF *", "LF" }));
        // A new page writes CR LF.
        QVERIFY(fixture.newPage());
        QCOMPARE(shown(), QStringList({ "CR LF *", "LF" }));
    }

    // Options, 32 KB pages: every page follows it, and the next start remembers it.
    void smallPagesMenuItem()
    {
        QVERIFY(fixture.newPage());
        QVERIFY(fixture.frame->smallPagesAction->isChecked());
        fixture.frame->smallPagesAction->trigger();
        QVERIFY(!PageWindow::smallPagesChosen());
        QCOMPARE(PageMemo::capacity(), 16 * 1024 * 1024);
        fixture.stop();
        PageMemo::setLimits(PageFile::Limits::smallPages());
        QVERIFY(fixture.start());
        QVERIFY(!fixture.frame->smallPagesAction->isChecked());
        QCOMPARE(PageMemo::capacity(), 16 * 1024 * 1024);
        QVERIFY(fixture.newPage());
        fixture.frame->smallPagesAction->trigger();
        QCOMPARE(PageMemo::capacity(), 32758);
    }

    // A conversion whose result the page cannot hold is refused whole; one that shrinks it goes.
    void lineBreakConversionPastTheCapacityIsRefused()
    {
        QByteArray bytes = QByteArray("ab\n").repeated(100);
        bytes += QByteArray(32758 - bytes.size(), 'x');
        PageWindow *page = open(path("full.htm"), bytes);
        PageMemo *memo = page->editor();
        QCOMPARE(memo->fileLength(), 32758);
        page->convertLineBreaks(LineBreak::CrLf);
        QCOMPARE(memo->lineBreak(), LineBreak::lf());
        QCOMPARE(memo->fileLength(), 32758);
        QVERIFY(!memo->Modified());
        QVERIFY(!memo->document()->isUndoAvailable());
        // CR takes as many bytes as LF.
        page->convertLineBreaks(LineBreak::Cr);
        QCOMPARE(memo->lineBreak(), LineBreak::cr());
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(path("full.htm")), QByteArray(bytes).replace('\n', '\r'));

        // Full with CR LF, LF makes room.
        const QByteArray crLf = QByteArray(bytes).replace("\n", "\r\n").left(32758);
        page = open(path("full-crlf.htm"), crLf);
        page->convertLineBreaks(LineBreak::Lf);
        QCOMPARE(page->editor()->fileLength(), 32758 - 100);
    }

    // Typing, paste and Enter take the page's line breaks, and the room a page has counts them so.
    void editsCountThePagesLineBreaks_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void editsCountThePagesLineBreaks()
    {
        QFETCH(QByteArray, lineBreak);
        const QString file = path("page.htm");
        const QByteArray start = "<p>one</p>" + lineBreak + "<p>two</p>";
        PageWindow *page = open(file, start + QByteArray(32758 - start.size() - 3 - lineBreak.size(), 'x'));
        PageMemo *memo = page->editor();
        memo->moveCursor(QTextCursor::End);
        // Pasted with other line breaks: the page's go in, and fill the page to its last byte.
        QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->fileLength(), 32758 - 1);
        QTest::keyClick(memo, Qt::Key_X);
        QCOMPARE(memo->fileLength(), 32758);
        // No room for another line break, nor another character.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Y);
        QCOMPARE(memo->fileLength(), 32758);
        fixture.frame->saveAction->trigger();
        const QByteArray saved = readFile(file);
        QCOMPARE(saved.size(), 32758);
        QVERIFY(saved.endsWith("xxa" + lineBreak + "bx"));
        QCOMPARE(saved.count(lineBreak), 2);
        if (lineBreak == "\r")
            QVERIFY(!saved.contains('\n'));
    }

    // One word changed in a page kept with LF: the saved file differs from the old one in that line
    // alone, as a diff shows it.
    void oneWordChangedIsOneLineChanged()
    {
        QByteArray bytes;
        for (int i = 1; i <= 433; ++i)
            bytes += "<p>Line " + QByteArray::number(i) + " of the page.</p>\n";
        const QString file = path("kept.htm");
        PageWindow *page = open(file, bytes);
        PageMemo *memo = page->editor();
        const QTextBlock line = memo->document()->findBlockByNumber(199);
        QTextCursor word(line);
        word.setPosition(line.position() + 3);
        word.setPosition(line.position() + 7, QTextCursor::KeepAnchor);
        memo->setTextCursor(word);
        QTest::keyClicks(memo, "Row");
        fixture.frame->saveAction->trigger();

        const QList<QByteArray> before = bytes.split('\n');
        const QList<QByteArray> after = readFile(file).split('\n');
        QCOMPARE(after.size(), before.size());
        QList<int> changed;
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i) != after.at(i))
                changed << i + 1;
        }
        QCOMPARE(changed, QList<int> { 200 });
        QCOMPARE(after.at(199), QByteArray("<p>Row 200 of the page.</p>"));
    }

    // Options, Encoding names the new encoding in the charset the page declares, in the same step
    // of Undo; the saved page opens again as it declares.
    void encodingConversionChangesTheDeclaration_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("toUtf8");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("UTF-8 to Windows-1252")
            << QByteArray("<meta charset=\"utf-8\">\n<p>Caf\xC3\xA9 \xCE\xA9</p>\n") << false
            << QStringLiteral("<meta charset=\"windows-1252\">\n<p>Caf\u00E9 &#937;</p>\n")
            << QByteArray("<meta charset=\"windows-1252\">\n<p>Caf\xE9 &#937;</p>\n");
        QTest::newRow("Windows-1252 to UTF-8, capitals kept")
            << QByteArray("<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=WINDOWS-1252\">\r\n<p>Caf\xE9</p>")
            << true
            << QStringLiteral("<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=UTF-8\">\r\n<p>Caf\u00E9</p>")
            << QByteArray("<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=UTF-8\">\r\n<p>Caf\xC3\xA9</p>");
        QTest::newRow("no declaration")
            << QByteArray("<p>Caf\xE9</p>") << true << QStringLiteral("<p>Caf\u00E9</p>")
            << QByteArray("<p>Caf\xC3\xA9</p>");
    }
    void encodingConversionChangesTheDeclaration()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, toUtf8);
        QFETCH(QString, converted);
        QFETCH(QByteArray, saved);
        const QString file = path("declared.htm");
        PageWindow *page = open(file, bytes);
        PageMemo *memo = page->editor();
        const QString before = memo->text();
        const Encoding encoding = memo->encoding();
        QCOMPARE(encoding.kind(), toUtf8 ? Encoding::Windows1252 : Encoding::Utf8);

        (toUtf8 ? fixture.frame->utf8Action : fixture.frame->windows1252Action)->trigger();
        QCOMPARE(memo->text(), converted);
        undoKey(memo);
        QCOMPARE(memo->text(), before);
        QCOMPARE(memo->encoding(), encoding);
        QVERIFY(!memo->Modified());
        redoKey(memo);
        QCOMPARE(memo->text(), converted);
        QCOMPARE(memo->fileLength(), saved.size());
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(file), saved);

        PageWindow *again = fixture.openPage(file);
        QVERIFY(again != page);
        QCOMPARE(again->editor()->encoding().kind(), toUtf8 ? Encoding::Utf8 : Encoding::Windows1252);
        QCOMPARE(again->editor()->text(), converted);
    }

    // The name of the new encoding is longer: a page with no room for it is not converted.
    void declarationThatDoesNotFitIsRefused()
    {
        QByteArray bytes = "<meta charset=utf-8>\n";
        bytes += QByteArray(32758 - bytes.size() - 3, 'x');
        PageWindow *page = open(path("full.htm"), bytes);
        QCOMPARE(page->editor()->encoding().kind(), Encoding::Utf8);
        fixture.frame->windows1252Action->trigger();
        QCOMPARE(page->editor()->encoding().kind(), Encoding::Utf8);
        QVERIFY(fixture.frame->utf8Action->isChecked());
        QVERIFY(page->editor()->text().startsWith(QStringLiteral("<meta charset=utf-8>")));
        QVERIFY(!page->editor()->Modified());
    }

    // Without 32 KB pages, files of up to 16 MiB open and save back byte for byte; a larger one
    // gets the file-too-big box, which says the larger limit.
    void largePages_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1 MiB") << qsizetype(1 << 20) << true;
        QTest::newRow("15 MiB") << qsizetype(15 << 20) << true;
        QTest::newRow("17 MiB") << qsizetype(17 << 20) << false;
    }
    void largePages()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, opens);
        PageWindow::setSmallPages(false);
        QVERIFY(!PageWindow::smallPagesChosen());
        const QString file = path("large.htm");
        const QByteArray bytes = htmlLines(size);
        PageWindow *page = open(file, bytes);
        QVERIFY(page);
        const QList<PageTooBigBox *> boxes = page->findChildren<PageTooBigBox *>();
        QCOMPARE(boxes.size(), opens ? 0 : 1);
        if (!opens) {
            QCOMPARE(
                boxes.first()->messageLabel->text(), QStringLiteral("File to big (greater than 16 Mb) !"));
            QVERIFY(page->editor()->text().isEmpty());
            QVERIFY(page->pathName().isEmpty());
            return;
        }
        QCOMPARE(page->editor()->fileLength(), bytes.size());
        QCOMPARE(page->editor()->lineBreak(), LineBreak::lf());
        QTRY_COMPARE(fixture.frame->pageStatus->bytes(), QStringLiteral("%1 bytes").arg(bytes.size()));
        // A key at the end, and back: the file is as it was.
        page->editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(page->editor(), Qt::Key_A);
        QCOMPARE(page->editor()->fileLength(), bytes.size() + 1);
        QTest::keyClick(page->editor(), Qt::Key_Backspace);
        fixture.frame->saveAction->trigger();
        QVERIFY(readFile(file) == bytes);
    }

    // The wizard's import follows the limits too: a text of 40,000 bytes is refused at the pick with
    // 32 KB pages and goes in whole without them.
    void wizardImportFollowsTheLimits()
    {
        QByteArray text;
        while (text.size() < 40000)
            text += "0123456789\n";
        writeFile(path("big.txt"), text);
        ScriptedDialogs dialogs;
        PageWizard *w = fixture.newWizard();
        QVERIFY(w);
        dialogs.answerFile(path("big.txt"));
        w->importButton->click();
        QVERIFY(w->importName().isEmpty());
        QCOMPARE(w->findChildren<PageTooBigBox *>().size(), 1);

        PageWindow::setSmallPages(false);
        dialogs.answerFile(path("big.txt"));
        w->importButton->click();
        QCOMPARE(w->importName(), QStringLiteral("big.txt"));
        QCOMPARE(w->findChildren<PageTooBigBox *>().size(), 1);
        w->okButton->click();
        PageWindow *page = fixture.active();
        QVERIFY(page);
        QVERIFY(page->editor()->text().endsWith(QStringLiteral("</BODY>\r\n</HTML>\r\n")));
        QVERIFY(page->editor()->text().contains(
            QString::fromLatin1(text).replace(QLatin1String("\n"), QLatin1String("\r\n"))));
        QVERIFY(page->editor()->fileLength() > 40000);
        page->editor()->setModified(false);
    }

    // The choice is remembered; with 32 KB pages again, today's limits and box hold, and a large
    // page already open may still shrink but no longer grow.
    void smallPagesAgain()
    {
        PageWindow::setSmallPages(false);
        const QString file = path("large.htm");
        const QByteArray bytes = htmlLines(100000);
        PageWindow *large = open(file, bytes);
        QCOMPARE(large->editor()->fileLength(), bytes.size());

        PageWindow::setSmallPages(true);
        QVERIFY(PageWindow::smallPagesChosen());
        large->editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(large->editor(), Qt::Key_A);
        QCOMPARE(large->editor()->fileLength(), bytes.size());
        QTest::keyClick(large->editor(), Qt::Key_Backspace);
        QCOMPARE(large->editor()->fileLength(), bytes.size() - 1);

        PageWindow *refused = fixture.openPage(file);
        QVERIFY(refused != large);
        const QList<PageTooBigBox *> boxes = refused->findChildren<PageTooBigBox *>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->messageLabel->text(), QStringLiteral("File to big (greater than 32 Kb) !"));
    }
};

CORVANE_TEST_MAIN(TestPageFiles)
#include "tst_pagefiles.moc"

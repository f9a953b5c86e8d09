#include "pageformat/error.h"
#include "pageformat/windows1252.h"
#include "platform/pagememo.h"
#include "platform/tagcolours.h"
#include "platform/typingaids.h"
#include "support/memofixture.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

// Counts the paint events of a widget.
struct PaintCount : QObject
{
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// The number of lines a memo held at each resize of its view.
struct ViewResizes : QObject
{
    explicit ViewResizes(PageMemo *memo)
        : memo(memo)
    {
        memo->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            linesHeld << memo->document()->blockCount();
        return false;
    }
    PageMemo *memo;
    QList<int> linesHeld;
};

class TestPageMemo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        memo = showMemo();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
    }
    void cleanup() { delete memo; }

    void linesAddBuildsCrLfText()
    {
        for (const char *line : { "<HTML>", "<BODY>", "", "Enter your text here..." })
            memo->Lines.Add(QString::fromLatin1(line));
        QCOMPARE(memo->text(), QStringLiteral("<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n"));
        QCOMPARE(memo->Lines.Count(), 4);
        QCOMPARE(memo->Lines[3], QStringLiteral("Enter your text here..."));
        QCOMPARE(memo->SelStart(), memo->textLength());
        QVERIFY(memo->Modified());

        memo->setSelStart(18);
        QCOMPARE(memo->SelLength(), 0);
        QCOMPARE(memo->textCursor().block().text(), QStringLiteral("Enter your text here..."));
        QCOMPARE(memo->textCursor().positionInBlock(), 0);
    }

    void linesAddAfterTextWithoutBreak()
    {
        memo->setPlainText(QStringLiteral("abc"));
        memo->Lines.Add(QStringLiteral("def"));
        QCOMPARE(memo->text(), QStringLiteral("abc\r\ndef"));
        QCOMPARE(memo->Lines.Count(), 2);
    }

    void positionsCountLineBreaksAsTwo_data()
    {
        QTest::addColumn<int>("pagePosition");
        QTest::addColumn<int>("documentPosition");
        // "ab\ncd\n\nef": page form "ab\r\ncd\r\n\r\nef"
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("end of first line") << 2 << 2;
        QTest::newRow("between CR and LF") << 3 << 2;
        QTest::newRow("second line") << 4 << 3;
        QTest::newRow("empty line") << 8 << 6;
        QTest::newRow("last line") << 10 << 7;
        QTest::newRow("end") << 12 << 9;
        QTest::newRow("past the end") << 50 << 9;
    }
    void positionsCountLineBreaksAsTwo()
    {
        QFETCH(int, pagePosition);
        QFETCH(int, documentPosition);
        memo->setPlainText(QStringLiteral("ab\ncd\n\nef"));
        QCOMPARE(memo->textLength(), 12);
        QCOMPARE(memo->toDocumentPosition(pagePosition), documentPosition);
        if (pagePosition != 3 && pagePosition <= 12)
            QCOMPARE(memo->toPagePosition(documentPosition), pagePosition);
    }

    void selTextReadsAndReplacesInPageForm()
    {
        memo->setPlainText(QStringLiteral("one\ntwo\nthree"));
        memo->setSelection(1, 7); // "ne\r\ntwo"
        QCOMPARE(memo->SelText(), QStringLiteral("ne\r\ntwo"));
        QVERIFY(memo->setSelText(QStringLiteral("<B>ne\r\ntwo</B>")));
        QCOMPARE(memo->text(), QStringLiteral("o<B>ne\r\ntwo</B>\r\nthree"));
        QCOMPARE(memo->SelLength(), 0);
        QCOMPARE(memo->SelStart(), 1 + 14);
        QVERIFY(memo->Modified());
    }

    void commandIsOneUndoStep()
    {
        memo->setPlainText(QStringLiteral("word"));
        memo->setSelection(0, 4);
        memo->setSelText(QStringLiteral("<I>word</I>"));
        memo->undo();
        QCOMPARE(memo->text(), QStringLiteral("word"));
    }

    void foreignCharactersBecomeReferences_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("held");
        QTest::newRow("windows-1252 letters stay")
            << QStringLiteral("\u20AC\u00E9\u0178") << QStringLiteral("\u20AC\u00E9\u0178");
        QTest::newRow("greek") << QStringLiteral("\u03A9") << QStringLiteral("&#937;");
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600") << QStringLiteral("&#128512;");
        QTest::newRow("line separators")
            << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("no-break space stays") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
    }
    void foreignCharactersBecomeReferences()
    {
        QFETCH(QString, entered);
        QFETCH(QString, held);

        memo->setSelText(entered);
        QCOMPARE(memo->text(), held);

        memo->clear();
        QApplication::clipboard()->setText(entered);
        memo->paste();
        QCOMPARE(memo->text(), held);

        memo->clear();
        typeText(memo, entered.remove(QChar::LineSeparator).remove(QChar::ParagraphSeparator));
        QCOMPARE(memo->text(), QString(held).remove(QLatin1String("\r\n")));
    }

    void altGrTypingIsConvertedToo()
    {
        // Some keyboards and remote desktops report AltGr as Ctrl+Alt; the character still types.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier,
            QStringLiteral("\u03A9"));
        QApplication::sendEvent(memo, &press);
        QCOMPARE(memo->text(), QStringLiteral("&#937;"));
    }

    void encodingNeverDropsACharacter()
    {
        QCOMPARE(Windows1252::encode(u"\u20AC\u0081\u00FF"), QByteArray("\x80\x81\xFF"));
        QCOMPARE(Windows1252::encode(u"a\u03A9\U0001F600"), QByteArray("a&#937;&#128512;"));
        QCOMPARE(
            Windows1252::decode(QByteArray("\x80\x81\x9D\xA0")), QStringLiteral("\u20AC\u0081\u009D\u00A0"));
    }

    void shiftEnterMakesARealLineBreak()
    {
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->text(), QStringLiteral("a\r\nb"));
        QCOMPARE(memo->Lines.Count(), 2);
    }

    // An edit that takes out a line break and puts another in leaves as many lines as before but
    // changes two of them: the view must lay both out again, or undo reads lines it no longer has.
    void lineBreakReplacingALineAndItsBreakThenUndone()
    {
        memo->setPlainText(QStringLiteral("x\n").repeated(5000));
        memo->setSelection(3 * 1542, 3); // a line and its break
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->Lines.Count(), 5000);
        QCOMPARE(memo->Lines[1542], QString());
        memo->setSelection(4619, 1810);
        memo->undo();
        QCOMPARE(memo->text(), QStringLiteral("x\r\n").repeated(5000));
    }

    // Only the caret's line keeps its glyphs from one layout to the next, a long one too: after the caret
    // leaves a line, splits or joins it, no other line holds on to them, and a memo without the
    // keyboard keeps none.
    void onlyTheCaretsLineKeepsItsGlyphs()
    {
        const auto keptLines = [this] {
            QList<int> kept;
            for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
                if (block.layout()->cacheEnabled())
                    kept << block.blockNumber();
            }
            return kept;
        };
        memo->setPlainText(QStringLiteral("one\ntwo\nthree\n") + QString(3000, QLatin1Char('x')));
        memo->setSelStart(0);
        QCOMPARE(keptLines(), QList<int> { 0 });
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(keptLines(), QList<int> { 1 });
        QTest::keyClick(memo, Qt::Key_Return); // at the start of "two": the line moves down
        QCOMPARE(keptLines(), QList<int> { 2 });
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Return); // inside "two": its first part stays
        QCOMPARE(keptLines(), QList<int> { 3 });
        QTest::keyClick(memo, Qt::Key_Backspace); // joined again
        QCOMPARE(keptLines(), QList<int> { 2 });
        QTest::keyClick(memo, Qt::Key_Home);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(keptLines(), QList<int> { 0 });
        QCOMPARE(memo->Lines[0], QStringLiteral("onetwo"));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(keptLines(), QList<int> { 2 });
        memo->clearFocus();
        QCOMPARE(keptLines(), QList<int> {});
        memo->setFocus();
        QCOMPARE(keptLines(), QList<int> { 2 });
        memo->undo();
        memo->setSelStart(0);
        QCOMPARE(keptLines(), QList<int> { 0 });
    }

    // Typing at the end of the page's longest line moves the view once in half a view of keys, not on
    // every key (which repainted all of it each time), and the caret stays in sight; a page narrower than
    // its view still has nothing to scroll.
    void typingAtTheEndOfTheLongestLineMovesTheViewOnceInAWhile()
    {
        memo->resize(400, 200);
        memo->setPlainText(QStringLiteral("short"));
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        memo->setPlainText(QString(300, QLatin1Char('x')) + QStringLiteral("\nshort"));
        QTest::keyClick(memo, Qt::Key_End);
        QCoreApplication::processEvents();
        QSignalSpy scrolled(memo->horizontalScrollBar(), &QScrollBar::valueChanged);
        PaintCount scrollBarPaints(memo->horizontalScrollBar());
        const int keys
            = memo->viewport()->width() / 2 / memo->fontMetrics().horizontalAdvance(QLatin1Char('y'));
        for (int i = 0; i < keys; ++i) {
            QTest::keyClick(memo, Qt::Key_Y);
            QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
            QCoreApplication::processEvents();
        }
        QCOMPARE(memo->Lines[0], QString(300, QLatin1Char('x')) + QString(keys, QLatin1Char('y')));
        QVERIFY2(scrolled.count() <= 1, qPrintable(QString::number(scrolled.count())));
        // The scroll bar, which the page's width moves, is repainted once in a while, not on every key.
        QVERIFY2(scrollBarPaints.count <= 3, qPrintable(QString::number(scrollBarPaints.count)));
    }

    // A page opened with its line numbers on takes their width before its text arrives: the view's
    // width never changes once the page is in (Qt would lay out every line again, and keep a layout
    // for each).
    void openingAPageLeavesTheViewsWidth()
    {
        QVERIFY(memo->aids()->isOn(TypingAids::Aid::LineNumbers));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<p>line</p>\r\n").repeated(1500));
        file.close();
        // Its scroll bar shown already, which would narrow the view as the text comes.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QCoreApplication::processEvents();
        const int before = memo->viewport()->width();
        ViewResizes resized(memo);
        memo->Lines.LoadFromFile(path);
        QCoreApplication::processEvents();
        QCOMPARE(memo->document()->blockCount(), 1501);
        QCOMPARE(resized.linesHeld, QList<int> { 1 }); // for the numbers of 1501 lines, before the text
        QVERIFY(memo->viewport()->width() < before);
        resized.linesHeld.clear();
        memo->Lines.LoadFromFile(path);
        QCOMPARE(resized.linesHeld, QList<int> {});
    }

    // The long lines in view keep their glyphs while the memo has the keyboard, so that a paint touching
    // one (the caret's blinking touches the line above it) does not shape it whole again; a line
    // scrolled out of view, or a memo without the keyboard, keeps none but the caret's.
    void longLinesInViewKeepTheirGlyphsWhileTyping()
    {
        memo->aids()->setOn(TypingAids::Aid::LineNumbers, false);
        const QString line(3000, QLatin1Char('x'));
        memo->setPlainText(line + QLatin1Char('\n') + line + QStringLiteral("\nshort\n").repeated(100));
        memo->setFocus();
        memo->setSelStart(memo->toPagePosition(memo->document()->findBlockByNumber(1).position()));
        const auto kept = [this](int number) {
            return memo->document()->findBlockByNumber(number).layout()->cacheEnabled();
        };
        memo->viewport()->repaint();
        QVERIFY(kept(0));
        QVERIFY(kept(1)); // the caret's
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        memo->viewport()->repaint();
        QVERIFY(!kept(0));
        memo->verticalScrollBar()->setValue(0);
        memo->viewport()->repaint();
        QVERIFY(kept(0));
        memo->clearFocus();
        memo->viewport()->repaint();
        QVERIFY(!kept(0));
        QVERIFY(!kept(1));
    }

    // A long line is drawn where it is in sight only, and shows exactly what Qt's drawing of the whole line
    // shows: its colours, selections and marks, scrolled anywhere; right-to-left text and tabs too.
    void aLongLineShowsAsQtDrawsIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("scrolled"); // how far along the line the view is
        QTest::addColumn<bool>("selected");
        // Drawn once with the keyboard (the line keeps its glyphs), then again after the line above
        // opens a comment: the same text in sight, in other colours.
        QTest::addColumn<bool>("recoloured");
        const QString words
            = QStringLiteral("<p>Some <b>bold</b> words &amp; <a href=\"x\">a link</a>. ").repeated(30);
        QTest::newRow("start") << words << 0.0 << false << false;
        QTest::newRow("middle") << words << 0.5 << false << false;
        QTest::newRow("end") << words << 1.0 << false << false;
        QTest::newRow("selected") << words << 0.5 << true << false;
        QTest::newRow("selected to its end") << words << 1.0 << true << false;
        QTest::newRow("ligatures and kerning")
            << QStringLiteral("office AVATAR Te fi ffl WAVE. ").repeated(60) << 0.4 << false << false;
        QTest::newRow("right to left")
            << QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def ").repeated(100) << 0.5 << false << false;
        QTest::newRow("tabs") << QStringLiteral("a\tbb\tccc\t").repeated(150) << 0.5 << false << false;
        QTest::newRow("one long word") << QString(3000, QLatin1Char('w')) << 0.5 << false << false;
        QTest::newRow("recoloured with the keyboard") << words << 0.5 << false << true;
        QTest::newRow("ligatures recoloured with the keyboard")
            << QStringLiteral("<b>office</b> AVATAR fi ffl ").repeated(60) << 0.4 << false << true;
    }
    void aLongLineShowsAsQtDrawsIt()
    {
        QFETCH(QString, line);
        QFETCH(double, scrolled);
        QFETCH(bool, selected);
        QFETCH(bool, recoloured);
        delete memo;
        memo = new PageMemo;
        // The same view on both sides: no margin of numbers beside the memo's.
        memo->aids()->setOn(TypingAids::Aid::LineNumbers, false);
        QPlainTextEdit qt;
        for (QPlainTextEdit *editor : { static_cast<QPlainTextEdit *>(memo), &qt }) {
            editor->setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
            editor->setLineWrapMode(QPlainTextEdit::NoWrap);
            editor->setTabStopDistance(memo->tabStopDistance());
            editor->setPlainText(QStringLiteral("<html>\n") + line + QStringLiteral("\n</html>"));
            new TagHighlighter(editor);
            editor->resize(300, 150);
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QTextCursor cursor(editor->document()->findBlockByNumber(1));
            cursor.setPosition(cursor.position() + int(line.size() / 3));
            if (selected)
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            QTextEdit::ExtraSelection mark { QTextCursor(editor->document()), QTextCharFormat() };
            mark.cursor.setPosition(cursor.block().position() + int(line.size() / 2));
            mark.cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
            mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.format.setUnderlineColor(Qt::red);
            mark.format.setBackground(Qt::yellow);
            editor->setExtraSelections({ mark });
            editor->clearFocus();
        }
        const int along = int(scrolled * qt.horizontalScrollBar()->maximum());
        memo->horizontalScrollBar()->setValue(along);
        qt.horizontalScrollBar()->setValue(along);
        QCOMPARE(memo->horizontalScrollBar()->value(), along);
        if (recoloured) {
            // With the keyboard, and no caret drawn: Qt's editor, without it, draws none.
            memo->setCursorWidth(0);
            memo->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(memo));
            memo->setFocus();
            QVERIFY(memo->hasFocus());
            memo->viewport()->repaint();
            const QTextBlock block = memo->document()->findBlockByNumber(1);
            const QList<QTextLayout::FormatRange> before = block.layout()->formats();
            for (QPlainTextEdit *editor : { static_cast<QPlainTextEdit *>(memo), &qt }) {
                QTextCursor end(editor->document()->firstBlock());
                end.movePosition(QTextCursor::EndOfBlock);
                end.insertText(QStringLiteral("<!--"));
            }
            QCOMPARE(block.text(), line);
            QVERIFY(block.layout()->formats() != before);
        }
        const QImage ours = memo->viewport()->grab().toImage();
        const QImage qts = qt.viewport()->grab().toImage();
        if (ours != qts) {
            ours.save(QDir::temp().filePath(QStringLiteral("longline-ours.png")));
            qts.save(QDir::temp().filePath(QStringLiteral("longline-qt.png")));
        }
        QVERIFY(ours == qts);
    }

    void capacityRefusesWhatWouldOverfill()
    {
        const int cap = PageMemo::capacity();
        QCOMPARE(cap, 32758);
        // Fill to two short of the limit: one line break (two characters) still fits, then nothing.
        memo->setPlainText(QString(cap - 2, QLatin1Char('x')));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->textLength(), cap);
        QTest::keyClicks(memo, QStringLiteral("y"));
        QCOMPARE(memo->textLength(), cap);

        QVERIFY(!memo->setSelText(QStringLiteral("z")));
        QCOMPARE(memo->textLength(), cap);

        QApplication::clipboard()->setText(QStringLiteral("paste"));
        memo->paste();
        QCOMPARE(memo->textLength(), cap);

        QString message;
        try {
            memo->Lines.Add(QStringLiteral("line"));
        } catch (const Error &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Unable to insert a line"));
        QCOMPARE(memo->textLength(), cap);

        // Replacing a selection by something no longer is fine even when full.
        memo->setSelection(0, 3);
        QVERIFY(memo->setSelText(QStringLiteral("abc")));
        QCOMPARE(memo->textLength(), cap);
    }

    void menuShortcutsAreLeftToTheMenus()
    {
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        memo->setMenuShortcuts({ QKeySequence(QStringLiteral("Ctrl+C")) });
        memo->setPlainText(QStringLiteral("word"));
        memo->selectAll();
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(memo, &override);
        QVERIFY(!override.isAccepted());
        QKeyEvent copyOverride(QEvent::ShortcutOverride, Qt::Key_X, Qt::ControlModifier);
        QApplication::sendEvent(memo, &copyOverride);
        QVERIFY(copyOverride.isAccepted());
    }

private:
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestPageMemo)
#include "tst_pagememo.moc"

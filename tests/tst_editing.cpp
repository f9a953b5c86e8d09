/*
 * Exercises the editing commands of a page window through its menu actions and simulated keys, and
 * checks the scrolling and painting that go with them. Before each test init starts the frame,
 * opens a new page and keeps the frame, page window and memo in members the tests share; cleanup
 * stops the fixture again. A typical test loads text with setPlainText, clears the modified mark,
 * triggers an action and compares text, selection, mark or scroll bars. Selections are given in
 * page positions, where a line break counts as the two characters CR LF, although setPlainText is
 * handed a single LF.
 */
#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "platform/linenumbermargin.h"
#include "platform/typingaids.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The rectangles each watched widget was asked to paint.
struct PaintedWidgets : QObject
{
    // Keyed by the watched object. A widget with no entry has not been asked to paint since the
    // hash was last cleared, so contains() is the whole test for "painted".
    QHash<QObject *, QList<QRect>> rects;
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    // Only records: returning false lets the paint event go on to the widget, which must still
    // draw itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects[watched] << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

// Counts the rows a line of the page takes up on screen: 1 without word wrap, more when it is
// wrapped. Lines are numbered from 0.
int rowsOfLine(PageMemo *memo, int line)
{
    const QTextBlock block = memo->document()->findBlockByNumber(line);
    // Called for its effect, the rectangle is not used: the plain text layout lays out a block
    // when its rectangle is asked for. Without this, lineCount() could be read from a block that
    // has no rows yet.
    memo->document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount();
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test one new, active page. The page is made through the New action and then
    // picked up as the widget inside the active sub-window. The clipboard outlives a single test,
    // so it is emptied here to keep one test's text out of the next.
    void init()
    {
        QVERIFY(fixture.start());
        frame = fixture.frame;
        frame->newAction->trigger();
        sub = qobject_cast<PageWindow *>(frame->clientArea()->activeSubWindow()->widget());
        QVERIFY(sub);
        memo = sub->editor();
        QApplication::clipboard()->clear();
    }
    void cleanup() { fixture.stop(); }

    void cutAndPasteRoundTripThroughTheClipboard()
    {
        memo->setPlainText(QStringLiteral("one\ntwo three"));
        memo->setModified(false);
        // Six page positions: "e" is 2, CR 3, LF 4 and "two" 5 to 7. What stays is "on" and "
        // three".
        memo->setSelection(2, 6); // "e", line break, "two"
        commandsFor(sub)->cutAction->trigger();
        QCOMPARE(memo->text(), QStringLiteral("on three"));
        // The clipboard gets the break as a lone LF, while the page's own text() gives it as CR
        // LF.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("e\ntwo"));
        QVERIFY(memo->Modified());

        memo->setModified(false);
        // In "on three" the word starts at 3. The paste replaces it with what was cut above, so
        // the two halves of this test depend on each other.
        memo->setSelection(3, 5); // "three"
        commandsFor(sub)->pasteAction->trigger();
        QCOMPARE(memo->text(), QStringLiteral("on e\r\ntwo"));
        // The caret ends behind the pasted text: "on " is 3, "e" 1, the break 2 and "two" 3,
        // together 9.
        QCOMPARE(memo->SelStart(), 9);
        QVERIFY(memo->Modified());

        // Text from another program arrives with CR LF and foreign characters.
        QApplication::clipboard()->setText(QStringLiteral("x\r\n\u03A9"));
        memo->setSelStart(0);
        commandsFor(sub)->pasteAction->trigger();
        // U+03A9 is 937 in decimal. The new page's encoding has no omega, so the paste puts in a
        // numeric reference, and the pasted CR LF stays one break.
        QCOMPARE(memo->text(), QStringLiteral("x\r\n&#937;on e\r\ntwo"));
    }

    void deleteLeavesTheClipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        memo->setPlainText(QStringLiteral("abc def"));
        memo->setModified(false);
        // Takes the space as well: " def" is positions 3 to 6, so "abc" is left without a trailing
        // blank.
        memo->setSelection(3, 4);
        commandsFor(sub)->deleteAction->trigger();
        QCOMPARE(memo->text(), QStringLiteral("abc"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(memo->Modified());

        // Ctrl+C belongs to the Text menu: nothing is copied.
        memo->setSelection(0, 3);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void withoutASelectionNothingChanges()
    {
        // Three ways to have nothing to do: cut and delete with a bare caret, and paste from an
        // empty clipboard. None may move the caret from 1 or set the modified mark, since a mark
        // would make closing ask about saving.
        memo->setPlainText(QStringLiteral("abc"));
        memo->setModified(false);
        memo->setSelStart(1);
        commandsFor(sub)->cutAction->trigger();
        commandsFor(sub)->deleteAction->trigger();
        QApplication::clipboard()->clear();
        commandsFor(sub)->pasteAction->trigger();
        QCOMPARE(memo->text(), QStringLiteral("abc"));
        QCOMPARE(memo->SelStart(), 1);
        QVERIFY(!memo->Modified());
    }

    // Insert, Textfile (ascii) is there and does nothing: no dialog, no change, with or without a
    // selection.
    void textfileAsciiDoesNothing()
    {
        memo->setPlainText(QStringLiteral("abc\ndef"));
        memo->setModified(false);
        ScriptedDialogs dialogs; // answers nothing: any dialog fails the test
        // First a bare caret, then a selection across the line break: from 1, five positions are
        // "b", "c", CR, LF and "d".
        for (const int length : { 0, 5 }) {
            memo->setSelection(1, length);
            commandsFor(sub)->textFileAction->trigger();
            QCOMPARE(memo->text(), QStringLiteral("abc\r\ndef"));
            QCOMPARE(memo->SelStart(), 1);
            QCOMPARE(memo->SelLength(), length);
            QVERIFY(!memo->Modified());
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void selectAll()
    {
        // The empty page comes first: selecting all of nothing must give length 0 and no change.
        memo->clear();
        memo->setModified(false);
        commandsFor(sub)->selectAllAction->trigger();
        QCOMPARE(memo->SelLength(), 0);
        QCOMPARE(memo->text(), QString());
        QVERIFY(!memo->Modified());

        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("line %1").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        memo->setModified(false);
        // Puts both caret and view at the top of 300 lines, so that a jump to the end of the
        // selection would show in the scroll bar below.
        memo->setSelStart(0);
        memo->ensureCursorVisible();
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        commandsFor(sub)->selectAllAction->trigger();
        QCOMPARE(memo->SelStart(), 0);
        QCOMPARE(memo->SelLength(), memo->textLength());
        // SelText() is as long as SelLength() says only if both count each break as CR LF.
        QCOMPARE(memo->SelText().size(), memo->textLength());
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        QVERIFY(!memo->Modified());
    }

    // A key typed and a fragment put in bring the caret back into view, wherever the view was.
    void typingAndFragmentsBringTheCaretIntoView_data()
    {
        QTest::addColumn<bool>("fragment");
        QTest::newRow("typed") << false;
        QTest::newRow("fragment") << true;
    }
    void typingAndFragmentsBringTheCaretIntoView()
    {
        QFETCH(bool, fragment);
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("line %1").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        // The caret goes to the end of the page and the view back to the top, which takes the
        // caret out of sight. The check after it makes sure of that; otherwise the test could pass
        // without any scrolling.
        memo->setSelStart(memo->textLength());
        memo->verticalScrollBar()->setValue(0);
        QVERIFY(!memo->viewport()->rect().contains(memo->cursorRect()));
        if (fragment)
            commandsFor(sub)->findChild<QAction *>(QStringLiteral("returnAction"))->trigger();
        else
            QTest::keyClick(memo, Qt::Key_X);
        // Both ways insert at the caret, so the last line grows by "<br>" or by "x".
        QVERIFY(
            memo->text().endsWith(fragment ? QStringLiteral("line 299<br>") : QStringLiteral("line 299x")));
        QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
        memo->setModified(false);
    }

    // The view never moves, not even for a moment: no scroll to the end and back, which would lay
    // out and paint the end of the page.
    void selectAllLeavesTheViewWhereItIs()
    {
        QStringList lines;
        // Every seventh line is thirty times as long, which gives the horizontal scroll bar a
        // range to move in as well.
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("line %1 ").arg(i).repeated(i % 7 == 0 ? 30 : 1);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        memo->setSelStart(memo->textLength() / 2);
        memo->ensureCursorVisible();
        QScrollBar *bars[] = { memo->horizontalScrollBar(), memo->verticalScrollBar() };
        // Halfway along, a move to the left or to the right would both be noticed.
        bars[0]->setValue(bars[0]->maximum() / 2);
        QVERIFY(bars[1]->value() > 0);
        const int values[] = { bars[0]->value(), bars[1]->value() };
        // Comparing the values before and after would miss a scroll there and back. The spies
        // count each change in between.
        QSignalSpy horizontal(bars[0], &QScrollBar::valueChanged);
        QSignalSpy vertical(bars[1], &QScrollBar::valueChanged);

        commandsFor(sub)->selectAllAction->trigger();
        QCOMPARE(memo->SelLength(), memo->textLength());
        // Lets scrolling that was put off to the event loop happen before the counts are read.
        QCoreApplication::processEvents();
        QCOMPARE(horizontal.count(), 0);
        QCOMPARE(vertical.count(), 0);
        QCOMPARE(bars[0]->value(), values[0]);
        QCOMPARE(bars[1]->value(), values[1]);
    }

    // A key that widens the page's widest line past the view changes the horizontal scroll bar's
    // range, and Qt paints both bars again; nothing under the bars is painted with them: not the
    // memo, its line numbers, the page window or the sub-window's frame and title.
    void aKeyWideningThePagePaintsNothingUnderTheScrollBars()
    {
        // 200 lines, the first of them 306 characters long, so that the page is wider than the
        // view from the start.
        QStringList lines(200, QStringLiteral("<P>"));
        lines[0] = QStringLiteral("<HTML>") + QString(300, QLatin1Char('x'));
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        // The first key marks the page changed, in the sub-window's title.
        QTest::keyClick(memo, Qt::Key_X);
        QWidget *margin = memo->aids()->lineNumbers();
        QVERIFY(margin->isVisible());
        QScrollBar *bar = memo->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Paints still waiting from the title change and the first key are delivered now, before
        // the watching begins.
        QCoreApplication::processEvents();
        const QList<QWidget *> under { memo, margin, sub, sub->subWindow() };
        PaintedWidgets painted;
        // The viewport and the bar are watched too, but they are expected to paint: they show that
        // a key's repaint has arrived. The widgets in the list above must not.
        for (QWidget *widget : under + QList<QWidget *> { memo->viewport(), bar })
            painted.watch(widget);
        // The range grows by steps wider than a character: keys until it has grown three times.
        int widened = 0;
        // At most 400 keys, so a range that never grows ends the loop and fails the count below
        // instead of hanging. The record is cleared before each key, which makes the checks apply
        // to that key alone.
        for (int key = 0; key < 400 && widened < 3; ++key) {
            const int range = bar->maximum();
            painted.rects.clear();
            QTest::keyClick(memo, Qt::Key_X);
            // The viewport has to show the new character, so its paint marks the point where the
            // key has taken effect. The events processed next bring in whatever else was queued
            // with it.
            QVERIFY(QTest::qWaitFor([&] { return painted.rects.contains(memo->viewport()); }));
            QCoreApplication::processEvents();
            if (bar->maximum() > range) {
                ++widened;
                QVERIFY(painted.rects.contains(bar));
            }
            // Checked after each key, whether or not it widened the range.
            for (QWidget *widget : under)
                QVERIFY2(!painted.rects.contains(widget), widget->metaObject()->className());
        }
        QCOMPARE(widened, 3);
        QVERIFY(memo->text().startsWith(QStringLiteral("xxxx")));
        memo->setModified(false);
    }

    void wordWrapTwiceGivesBackTheStartingState_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("changed page") << true;
        QTest::newRow("unchanged page") << false;
    }
    void wordWrapTwiceGivesBackTheStartingState()
    {
        QFETCH(bool, modified);
        // The first line is 3 + 40 * 21 = 843 characters, enough for several rows once wrapped;
        // "short" stays on one row in either state.
        const QString text = QStringLiteral("<P>") + QStringLiteral("a long line of words ").repeated(40)
            + QStringLiteral("\nshort\n");
        memo->setPlainText(text);
        memo->setModified(modified);
        memo->setSelection(10, 30);
        // Read back from the memo and not taken from the string above, because text() gives the
        // breaks as CR LF.
        const QString page = memo->text();

        QVERIFY(!commandsFor(sub)->wordWrapAction->isChecked());
        QCOMPARE(rowsOfLine(memo, 0), 1);
        QVERIFY(memo->horizontalScrollBar()->isVisible());
        QVERIFY(memo->verticalScrollBar()->isVisible());

        commandsFor(sub)->wordWrapAction->trigger();
        QVERIFY(commandsFor(sub)->wordWrapAction->isChecked());
        QVERIFY(rowsOfLine(memo, 0) > 2);
        QCOMPARE(rowsOfLine(memo, 1), 1);
        // The bars may be shown or hidden only after the layout has settled, hence the repeated
        // check. The vertical bar is expected in both states, even with so few lines.
        QTRY_VERIFY(!memo->horizontalScrollBar()->isVisible());
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QCOMPARE(memo->text(), page);
        QCOMPARE(memo->SelStart(), 10);
        QCOMPARE(memo->SelLength(), 30);
        // Wrapping is a matter of the view: it neither sets the mark on an unchanged page nor
        // clears it on a changed one.
        QCOMPARE(memo->Modified(), modified);

        commandsFor(sub)->wordWrapAction->trigger();
        QVERIFY(!commandsFor(sub)->wordWrapAction->isChecked());
        QCOMPARE(rowsOfLine(memo, 0), 1);
        QTRY_VERIFY(memo->horizontalScrollBar()->isVisible());
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QCOMPARE(memo->text(), page);
        QCOMPARE(memo->SelStart(), 10);
        QCOMPARE(memo->SelLength(), 30);
        QCOMPARE(memo->Modified(), modified);
    }

    void changedPageStillAsksAfterWordWrap()
    {
        memo->setPlainText(QStringLiteral("changed"));
        memo->setModified(true);
        commandsFor(sub)->wordWrapAction->trigger();
        ScriptedDialogs dialogs;
        // Queued before the close, because the question is answered while the action is still
        // running.
        dialogs.answerMessage(QMessageBox::No);
        commandsFor(sub)->closeAction->trigger();
        // One message exactly: the question comes, and comes once.
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Save \"untitled\"?") });
    }

    void wordWrapBelongsToOneWindow()
    {
        commandsFor(sub)->wordWrapAction->trigger();
        frame->newAction->trigger();
        auto *other = qobject_cast<PageWindow *>(frame->clientArea()->activeSubWindow()->widget());
        QVERIFY(other != sub);
        QVERIFY(!commandsFor(other)->wordWrapAction->isChecked());
        // The new page starts unwrapped although the page that was active before it is wrapped.
        QCOMPARE(other->editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(commandsFor(sub)->wordWrapAction->isChecked());
    }

private:
    // Started and stopped around each test. The three pointers below are set again by init and are
    // not deleted here; they are of no use after cleanup.
    FrameFixture fixture;
    MainFrame *frame = nullptr;
    PageWindow *sub = nullptr;
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestEditing)
#include "tst_editing.moc"

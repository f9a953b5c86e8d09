/*
 * Drives the find and replace dialog through a live frame with real key presses and mouse clicks,
 * then checks the page's text, its selection and the dialog's status line. Each test gets a newly
 * started frame with one empty page. Positions count a line break as two characters, CR LF, even
 * where a test hands the text over with a bare LF. Two of the tests run from tables of rows: one
 * covers search direction, case, whole words and wrapping, the other the byte limit on replacing.
 * Activation and focus arrive through the event loop, so tests wait for them before sending input.
 */
#include "document/findreplacedialog.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These four are compared with the whole text of the status line, so a change of wording in the
// dialog has to be made here too.
const QString NotFound = QStringLiteral("Not found");
const QString PassedTheEnd = QStringLiteral("Passed the end; continued from the top");
const QString PassedTheTop = QStringLiteral("Passed the top; continued from the end");
const QString TooLong = QStringLiteral("Too long for the page; nothing was replaced");

// A page of text followed by filler, so its file holds exactly `bytes` bytes.
QString filledTo(const PageMemo &memo, const QString &text, int bytes)
{
    // The filler is plain ASCII, one byte each in Windows-1252 and UTF-8, so characters and bytes
    // agree. The memo measures the text in its current encoding; `bytes` must be no less than that
    // length.
    return text + QString(bytes - memo.fileLength(text), QLatin1Char('x'));
}

} // namespace

// Page, Find and Replace: the frame's one dialog over the active page, its keys, and replacing
// within the page's capacity.
class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again for every row of a table, so no
    // selection, undo step or dialog option carries over between rows.
    void init()
    {
        QVERIFY(fixture.start());
        fixture.frame->activateWindow();
        // Key clicks and focus checks depend on the frame being the active window, which the
        // window system grants only after a delay.
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        sub = fixture.newPage();
        QVERIFY(sub);
        memo = sub->editor();
        QTRY_VERIFY(memo->hasFocus());
    }
    void cleanup() { fixture.stop(); }

    // The menu's keys from the page: Ctrl+F and Ctrl+H fill the one dialog with the selection, line
    // break and all, and keep what it sought without one; F3 and Shift+F3 go on once it has closed.
    void keysFromThePage()
    {
        memo->setPlainText(QStringLiteral("one two\nthree two\nthree"));
        memo->setSelStart(0);

        // Nothing sought yet: F3 asks for it.
        QTest::keyClick(memo, Qt::Key_F3);
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(dialog->mode(), FindReplaceDialog::Mode::Find);
        QVERIFY(dialog->findEdit->text().isEmpty());
        // With nothing to seek, the button is off until the field holds text.
        QVERIFY(!dialog->findNextButton->isEnabled());
        QTest::keyClick(dialog->findEdit, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QTRY_VERIFY(memo->hasFocus());

        memo->setSelection(4, 10); // "two", CR LF, "three"
        QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Find"));
        QCOMPARE(dialog->findEdit->text(), QStringLiteral("two\nthree"));
        QCOMPARE(QApplication::focusWidget(), dialog->findEdit);
        QVERIFY(!dialog->replaceEdit->isVisible());
        QVERIFY(!dialog->replaceAllButton->isVisible());

        // Enter in the field finds the next one, past the selection.
        QTest::keyClick(dialog->findEdit, Qt::Key_Return);
        // Page is "one two" CR LF "three two" CR LF "three". The first match covers 4 to 13, so
        // the search goes on from 14 and finds "two" at 15; 3 + 2 + 5 characters make the length
        // 10.
        QCOMPARE(memo->SelStart(), 15);
        QCOMPARE(memo->SelLength(), 10);
        QVERIFY(dialog->resultLabel->text().isEmpty());

        QTest::keyClick(dialog->findEdit, Qt::Key_Escape);
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_F3);
        // No match lies after the one at 15, so F3 wraps to the one at 4. Shift+F3 then wraps the
        // other way, back to 15.
        QCOMPARE(memo->SelStart(), 4);
        QTest::keyClick(memo, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(memo->SelStart(), 15);
        // F3 with something already sought works on the page directly and leaves the dialog
        // closed.
        QVERIFY(!dialog->isVisible());

        // Without a selection the dialog keeps what it sought; Replace shows its own parts.
        memo->setSelStart(0);
        QTest::keyClick(memo, Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isActiveWindow());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Replace"));
        QCOMPARE(dialog->findEdit->text(), QStringLiteral("two\nthree"));
        QVERIFY(dialog->replaceEdit->isVisible());
        QVERIFY(dialog->replaceButton->isVisible());
        QVERIFY(dialog->replaceAllButton->isVisible());
        // Find and Replace have used the same dialog object in two modes; a second one under the
        // frame would fail here.
        QCOMPARE(fixture.frame->findChildren<FindReplaceDialog *>().size(), 1);
        // Searching has left the text as it was, with each LF given to setPlainText read back as
        // CR LF.
        QCOMPARE(memo->text(), QStringLiteral("one two\r\nthree two\r\nthree"));
    }

    // Qt Test calls search() once for each row. The values of a row are streamed in the order of
    // the columns and must have exactly their types, which is why the empty status is a QString()
    // and not a bare literal.
    void search_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("forward");
        // Page positions, CR LF counting two.
        QTest::addColumn<int>("fromStart");
        QTest::addColumn<int>("fromLength");
        QTest::addColumn<int>("foundStart");
        QTest::addColumn<int>("foundLength");
        QTest::addColumn<QString>("status");

        const QString lines = QStringLiteral("one two\nthree");
        QTest::newRow("over a line break") << lines << QStringLiteral("two\nthree") << false << false << true
                                           << 0 << 0 << 4 << 10 << QString();
        QTest::newRow("over a line break pasted as CR LF") << lines << QStringLiteral("two\r\nthree") << false
                                                           << false << true << 0 << 0 << 4 << 10 << QString();
        // Matches start at 0, 3 and 6.
        const QString three = QStringLiteral("ab ab ab");
        QTest::newRow("next, past the selection")
            << three << QStringLiteral("ab") << false << false << true << 3 << 2 << 6 << 2 << QString();
        QTest::newRow("next wraps at the end")
            << three << QStringLiteral("ab") << false << false << true << 6 << 2 << 0 << 2 << PassedTheEnd;
        QTest::newRow("previous, before the selection")
            << three << QStringLiteral("ab") << false << false << false << 3 << 2 << 0 << 2 << QString();
        // The caret at 7 splits the match at 6 to 8. Going back, a match has to end at or before
        // the caret, so the one at 3 is found.
        QTest::newRow("previous, from inside a match")
            << three << QStringLiteral("ab") << false << false << false << 7 << 0 << 3 << 2 << QString();
        QTest::newRow("previous wraps at the top")
            << three << QStringLiteral("ab") << false << false << false << 0 << 0 << 6 << 2 << PassedTheTop;
        // The search passes the end and comes back to the match already selected. The selection
        // stays the same, and only the status shows that it wrapped.
        QTest::newRow("the only match wraps to itself")
            << QStringLiteral("x ab") << QStringLiteral("ab") << false << false << true << 2 << 2 << 2 << 2
            << PassedTheEnd;
        const QString cased = QStringLiteral("AB <b>ab</B>");
        QTest::newRow("any case") << cased << QStringLiteral("ab") << false << false << true << 0 << 0 << 0
                                  << 2 << QString();
        QTest::newRow("match case") << cased << QStringLiteral("ab") << true << false << true << 0 << 0 << 6
                                    << 2 << QString();
        // The text has "<b>" and "</B>" but no "<B>", so a backward search that ignored the case
        // would stop at 3. A failed search leaves the caret at 12.
        QTest::newRow("match case, previous")
            << cased << QStringLiteral("<B>") << true << false << false << 12 << 0 << 12 << 0 << NotFound;
        const QString words = QStringLiteral("concat cat_x cats\ncat");
        QTest::newRow("inside words")
            << words << QStringLiteral("cat") << false << false << true << 0 << 0 << 3 << 3 << QString();
        // The matches at 3, 7 and 13 touch a letter or an underscore: "concat", "cat_x", "cats".
        // The line break takes 17 and 18, so the free-standing word starts at 19.
        QTest::newRow("whole words") << words << QStringLiteral("cat") << false << true << true << 0 << 0
                                     << 19 << 3 << QString();
        // The sought text begins and ends with signs that are not word characters, so letters
        // right beside it do not rule the match out.
        QTest::newRow("whole words, a tag among letters")
            << QStringLiteral("x<b>y") << QStringLiteral("<b>") << false << true << true << 0 << 0 << 1 << 3
            << QString();
        QTest::newRow("not found") << lines << QStringLiteral("four") << false << false << true << 2 << 0 << 2
                                   << 0 << NotFound;
        QTest::newRow("whole words, previous wraps")
            << words << QStringLiteral("cat") << false << true << false << 0 << 0 << 19 << 3 << PassedTheTop;
        // A Windows-1252 page holds the reference where the character was typed.
        QTest::newRow("a character the page holds as a reference")
            << QStringLiteral("<p>&#937;</p>") << QStringLiteral("\u03A9") << false << false << true << 0 << 0
            << 3 << 6 << QString();
    }

    // The dialog's buttons on the page, and what its status line says, never a message box.
    void search()
    {
        QFETCH(QString, page);
        QFETCH(QString, sought);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWords);
        QFETCH(bool, forward);
        QFETCH(int, fromStart);
        QFETCH(int, fromLength);
        QFETCH(int, foundStart);
        QFETCH(int, foundLength);
        QFETCH(QString, status);

        ScriptedDialogs dialogs; // answers nothing: a message box fails the test
        memo->setPlainText(page);
        // Cleared after the text is set, so that the check at the end sees only what searching did
        // to the page.
        memo->setModified(false);
        commandsFor(sub)->findAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        // Set once the dialog is open, because opening it may fill the field from the page's
        // selection.
        dialog->findEdit->setText(sought);
        dialog->matchCaseBox->setChecked(matchCase);
        dialog->wholeWordsBox->setChecked(wholeWords);
        memo->setSelection(fromStart, fromLength);
        QTest::mouseClick(forward ? dialog->findNextButton : dialog->findPreviousButton, Qt::LeftButton);

        QCOMPARE(memo->SelStart(), foundStart);
        QCOMPARE(memo->SelLength(), foundLength);
        QCOMPARE(dialog->resultLabel->text(), status);
        QVERIFY(!memo->Modified());
        QVERIFY(dialogs.asked.isEmpty());
    }

    // Replace puts the replacement over a selected match, then finds the next; a selection that is
    // not a match is only passed.
    void replaceOneAtATime()
    {
        memo->setPlainText(QStringLiteral("Cat cat\ndog cat"));
        memo->setSelStart(0);
        commandsFor(sub)->replaceAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->findEdit->setText(QStringLiteral("cat"));
        dialog->matchCaseBox->setChecked(true);
        dialog->replaceEdit->setText(QStringLiteral("c\u00F6w \u03A9"));

        // Nothing is selected yet, so the first press only finds. Matching case skips "Cat" at 0
        // and selects the match at 4.
        QTest::mouseClick(dialog->replaceButton, Qt::LeftButton);
        QCOMPARE(memo->text(), QStringLiteral("Cat cat\r\ndog cat"));
        QCOMPARE(memo->SelStart(), 4);
        QTest::mouseClick(dialog->replaceButton, Qt::LeftButton);
        QCOMPARE(memo->text(), QStringLiteral("Cat c\u00F6w &#937;\r\ndog cat"));
        // The replacement takes ten characters on the page, six of them the reference "&#937;". It
        // ends at 14, the line break and "dog " take six more, and the next match starts at 20.
        QCOMPARE(memo->SelStart(), 20);
        QCOMPARE(memo->SelLength(), 3);
        QTest::mouseClick(dialog->replaceButton, Qt::LeftButton);
        QCOMPARE(memo->text(), QStringLiteral("Cat c\u00F6w &#937;\r\ndog c\u00F6w &#937;"));
        // The last match is replaced even though no other follows; the status tells of the search
        // after it.
        QCOMPARE(dialog->resultLabel->text(), NotFound);

        // Each replacement is a step of its own.
        memo->undo();
        QCOMPARE(memo->text(), QStringLiteral("Cat c\u00F6w &#937;\r\ndog cat"));
    }

    // Replace all is one step of Undo, over line breaks, and leaves the caret in its text.
    void replaceAllIsOneUndoStep()
    {
        const QString page = QStringLiteral("<b>x</b>\r\n<B>y</B> <sub>\r\n<b>");
        memo->setPlainText(page);
        memo->setSelStart(int(page.size()));
        // This edit makes an undo step just before Replace all. Undoing the replacement must leave
        // the "!" in place, which shows that the two steps were not merged.
        QVERIFY(memo->setSelText(QStringLiteral("!")));
        memo->setSelStart(13); // before "y"
        commandsFor(sub)->replaceAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->findEdit->setText(QStringLiteral("b>"));
        dialog->wholeWordsBox->setChecked(true);
        dialog->replaceEdit->setText(QStringLiteral("strong>\r\n"));
        QTest::mouseClick(dialog->replaceAllButton, Qt::LeftButton);

        // Five matches: both "b>" of the first line, both "B>" of the second, as case is ignored,
        // and the last "<b>". In "<sub>" the "b" follows a letter, so whole words leaves it alone.
        const QString replaced = QStringLiteral(
            "<strong>\r\nx</strong>\r\n\r\n<strong>\r\ny</strong>\r\n <sub>\r\n<strong>\r\n!");
        QCOMPARE(memo->text(), replaced);
        QCOMPARE(dialog->resultLabel->text(), QStringLiteral("Replaced 5 times"));
        // The text before the caret has grown, so its position is checked by the character after
        // it and not by a number.
        QCOMPARE(memo->text().mid(memo->SelStart(), 1), QStringLiteral("y"));
        memo->undo();
        QCOMPARE(memo->text(), page + QLatin1Char('!'));
        memo->redo();
        QCOMPARE(memo->text(), replaced);

        const int steps = memo->document()->availableUndoSteps();
        dialog->findEdit->setText(QStringLiteral("em>"));
        QTest::mouseClick(dialog->replaceAllButton, Qt::LeftButton);
        QCOMPARE(dialog->resultLabel->text(), NotFound);
        // A Replace all that finds nothing must not leave an empty step for Undo to stop at.
        QCOMPARE(memo->document()->availableUndoSteps(), steps);
    }

    void replaceAllWithinCapacity_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("replacement");
        // The bytes the page's file holds before, with its two matches "ab".
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("accepted");

        // Every row replaces two matches of two bytes, so the page grows by twice the
        // replacement's length less two. The refused rows all end at one byte over `full`.
        const int full = PageMemo::capacity();
        QTest::newRow("fills the page exactly") << false << QStringLiteral("abc") << full - 2 << true;
        QTest::newRow("one byte past it") << false << QStringLiteral("abc") << full - 1 << false;
        // "a", CR, LF, "b" is four bytes, so the page grows by 4 and ends at full + 1. Counting
        // the break as one byte would give full - 1 and wrongly accept it.
        QTest::newRow("a line break is two bytes") << false << QStringLiteral("a\nb") << full - 3 << false;
        // Written as "&#937;", six bytes, it adds 4 for each match: full - 7 + 8 is full + 1.
        QTest::newRow("the reference Windows-1252 writes")
            << false << QStringLiteral("\u03A9") << full - 7 << false;
        // Two characters replace two, so a count of characters sees no growth, but each takes two
        // bytes in UTF-8: full - 3 + 4 is full + 1.
        QTest::newRow("UTF-8 counts bytes, not characters")
            << true << QStringLiteral("\u00E9\u00E9") << full - 3 << false;
        QTest::newRow("UTF-8, just fits") << true << QStringLiteral("\u00E9\u00E9") << full - 4 << true;
    }

    // Replace all is refused whole when the result would take the page's file past its capacity.
    void replaceAllWithinCapacity()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, replacement);
        QFETCH(int, before);
        QFETCH(bool, accepted);

        if (utf8)
            QVERIFY(memo->convertTo(Encoding::utf8()));
        memo->setPlainText(filledTo(*memo, QStringLiteral("ab \u00E9 ab "), before));
        // Confirms the starting size; the rows mean nothing if the page is a byte off.
        QCOMPARE(memo->fileLength(), before);
        const QString page = memo->text();
        const int steps = memo->document()->availableUndoSteps();

        commandsFor(sub)->replaceAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->findEdit->setText(QStringLiteral("ab"));
        dialog->replaceEdit->setText(replacement);
        QTest::mouseClick(dialog->replaceAllButton, Qt::LeftButton);

        if (accepted) {
            // The accepted rows land exactly on the limit, full - 2 + 2 and full - 4 + 4, so the
            // capacity itself is still allowed.
            QCOMPARE(memo->fileLength(), PageMemo::capacity());
            QCOMPARE(dialog->resultLabel->text(), QStringLiteral("Replaced 2 times"));
            memo->undo();
            QCOMPARE(memo->text(), page);
        } else {
            QCOMPARE(memo->text(), page);
            QCOMPARE(dialog->resultLabel->text(), TooLong);
            // A refusal leaves neither changed text nor a step in the undo history.
            QCOMPARE(memo->document()->availableUndoSteps(), steps);
        }
    }

    // The dialog follows the active page, and has nothing to act on once the last one closes.
    void actsOnTheActivePage()
    {
        memo->setPlainText(QStringLiteral("first page"));
        memo->setSelStart(0);
        PageWindow *second = fixture.newPage();
        second->editor()->setPlainText(QStringLiteral("second page"));
        second->editor()->setSelStart(0);
        commandsFor(second)->findAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->findEdit->setText(QStringLiteral("page"));
        QTest::mouseClick(dialog->findNextButton, Qt::LeftButton);
        QCOMPARE(second->editor()->SelStart(), 7);
        // The first page also holds the word but is not active, so its selection stays empty.
        QCOMPARE(memo->SelLength(), 0);

        // The dialog stays open while the active page changes, and the next click has to act on
        // the page now in front.
        fixture.frame->clientArea()->setActiveSubWindow(sub->subWindow());
        QTest::mouseClick(dialog->findNextButton, Qt::LeftButton);
        QCOMPARE(memo->SelStart(), 6);
        // The second page keeps the selection from its own search.
        QCOMPARE(second->editor()->SelStart(), 7);

        for (PageWindow *page : fixture.pages()) {
            page->editor()->setModified(false);
            commandsFor(page)->closeAction->trigger();
        }
        QTRY_VERIFY(fixture.pages().isEmpty());
        // Waited for, since the dialog may learn of the last page's closing only after the page
        // has gone.
        QTRY_VERIFY(!dialog->findNextButton->isEnabled());
        QVERIFY(!dialog->replaceAllButton->isEnabled());
    }

private:
    // One object for the whole run, started in init() and stopped in cleanup().
    FrameFixture fixture;
    // Set anew by init() along with `memo`, which is this page's editor; neither pointer is to be
    // used past the test it was set for.
    PageWindow *sub = nullptr;
    PageMemo *memo = nullptr;
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header, and it has to follow the class.
CORVANE_TEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"

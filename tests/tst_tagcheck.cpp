#include "app/pagestatus.h"
#include "app/tagcheckpanel.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

// Options, Check tags: the frame's dock lists the active page's unpaired tags, and takes the caret to
// each.
class TestTagCheck : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        QVERIFY(fixture.start());
        frame = fixture.frame;
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        list = frame->tagCheckList;
    }
    void cleanup() { fixture.stop(); }

    void listsThePagesProblems_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("items");
        const QStringList clean { TagCheckPanel::cleanText() };
        const QString NoCharset = QStringLiteral(
            "Line 1, Col 1: The page declares no charset; browsers and servers may show its accented letters "
            "wrong");
        QTest::newRow("stray </B>") << QByteArray("<B>bold</B></B>")
                                    << QStringList { "Line 1, Col 12: </B> has no open element to close" };
        QTest::newRow("<B><I></B></I>")
            << QByteArray("x\r\n<B><I></B></I>")
            << QStringList { "Line 2, Col 7: </B> closes <B> while <I> is still open" };
        QTest::newRow("open <center>")
            << QByteArray("<HTML>\r\n<BODY>\r\n<center>\r\ntext\r\n</BODY>\r\n</HTML>")
            << QStringList { "Line 3, Col 1: <center> is never closed" };
        // Columns count on from tag to tag along a line, a character outside the BMP as one, and
        // from the start again on the next line.
        QTest::newRow("several on a line, after a character outside the BMP")
            << QByteArray("\xF0\x9F\x98\x80</B> <I>\xF0\x9F\x98\x80</U>\r\n\xF0\x9F\x98\x80</S>")
            << QStringList { NoCharset, "Line 1, Col 2: </B> has no open element to close",
                   "Line 1, Col 7: <I> is never closed", "Line 1, Col 11: </U> has no open element to close",
                   "Line 2, Col 2: </S> has no open element to close" };
        QTest::newRow("tag inside a comment") << QByteArray("<B>x</B>\r\n<!-- <I>\r\n</B> -->") << clean;
        // As browsers read the page: "/>" closes nothing, a block ends the paragraph, a link ends the one
        // around it.
        QTest::newRow("<div/> in a paragraph")
            << QByteArray("<p>a<div/>b</p>")
            << QStringList { "Line 1, Col 5: <div/>: the slash does not close it; browsers read <div>",
                   "Line 1, Col 12: </p> has no paragraph to close: the <div> on line 1 ended it" };
        QTest::newRow("a link inside a link")
            << QByteArray("<a href=1>\r\nx <a href=2>y</a>")
            << QStringList { "Line 2, Col 3: <a> is inside the link of line 1; "
                             "browsers end that link here" };
        // Letters outside ASCII need a charset declared, in either encoding; it is told first.
        QTest::newRow("Windows-1252 letters, no charset")
            << QByteArray("<HTML>\r\n<BODY>caf\xE9</I>")
            << QStringList { NoCharset, "Line 2, Col 11: </I> has no open element to close" };
        QTest::newRow("UTF-8 letters, no charset") << QByteArray("caf\xC3\xA9") << QStringList { NoCharset };
        QTest::newRow("letters, and a charset declared") << QByteArray(
            "<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">caf\xE9")
                                                         << clean;
        QTest::newRow("UTF-8 letters, and a charset declared")
            << QByteArray("<meta charset=\"utf-8\">caf\xC3\xA9") << clean;
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                                    "caf\xC3\xA9")
                                                      << clean;
        QTest::newRow("ASCII only, no charset") << QByteArray("<HTML>\r\ncaf&eacute;") << clean;
        QTest::newRow("the declaration past the first 1024 bytes") << QByteArray(1024, ' ')
                + QByteArray("<meta charset=windows-1252>caf\xE9") << QStringList { NoCharset };
    }
    void listsThePagesProblems()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, items);
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, page);
        PageWindow *sub = fixture.openPage(path);
        QVERIFY(sub);
        QVERIFY(frame->tagCheckDock->isHidden());
        commandsFor(sub)->checkTagsAction->trigger();
        QVERIFY(frame->tagCheckDock->isVisible());
        QCOMPARE(itemsOf(list), items);
        // Looking changes nothing of the page.
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(sub->editor()->SelStart(), 0);
    }

    // New's skeleton and every page the wizard makes, with every option, check clean.
    void newAndWizardPagesCheckClean()
    {
        commandsFor(fixture.newPage())->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { TagCheckPanel::cleanText() });

        writeFile(dir.filePath(QStringLiteral("body.txt")), "First line\r\n\r\na < b & c > d\r\n\r\nlast");
        ScriptedDialogs dialogs;
        PageWizard *w = fixture.newWizard();
        QVERIFY(w);
        w->descriptionEdit->setText(QStringLiteral("A page"));
        w->keywordsEdit->setText(QStringLiteral("page, test"));
        w->titleEdit->setText(QStringLiteral("The title"));
        w->headerEdit->setText(QStringLiteral("The header"));
        w->authorEdit->setText(QStringLiteral("A. authorEdit"));
        w->emailEdit->setText(QStringLiteral("author@example.org"));
        dialogs.answerFile(dir.filePath(QStringLiteral("Logo.gif")));
        w->imageButton->click();
        dialogs.answerFile(dir.filePath(QStringLiteral("body.txt")));
        w->importButton->click();
        for (QRadioButton *colour : { (QRadioButton *)nullptr, w->blackButton, w->blueButton, w->redButton,
                 w->whiteButton, w->yellowButton }) {
            if (colour)
                colour->setChecked(true);
            const QList<PageWindow *> before = fixture.pages();
            w->okButton->click();
            PageWindow *page = fixture.active();
            QVERIFY(page && !before.contains(page));
            QVERIFY(page->editor()->text().contains(QLatin1String("<IMG SRC=\"Logo.gif\">")));
            QVERIFY(page->editor()->text().contains(QLatin1String("a < b & c > d")));
            QVERIFY(page->editor()->text().contains(QLatin1String("mailto:author@example.org")));
            list->clear();
            commandsFor(page)->checkTagsAction->trigger();
            QCOMPARE(itemsOf(list), QStringList { TagCheckPanel::cleanText() });
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // A click or Enter puts the caret where the status bar then shows the item's line and column:
    // a tab one column, a character outside the BMP one.
    void clickOrEnterPutsTheCaretThere()
    {
        const QString path = dir.filePath(QStringLiteral("utf8.htm"));
        writeFile(path, "<p><meta charset=utf-8>\r\n\t\xF0\x9F\x98\x80</i>\r\n<center>");
        PageWindow *sub = fixture.openPage(path);
        QCOMPARE(sub->editor()->encoding().kind(), Encoding::Utf8);
        commandsFor(sub)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list),
            (QStringList { "Line 2, Col 3: </i> has no open element to close",
                "Line 3, Col 1: <center> is never closed" }));
        // The keys go to the list, with the first item current.
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);

        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(frame->pageStatus->position(), QStringLiteral("Line 2, Col 3"));
        QCOMPARE(sub->editor()->SelStart(), 28);
        QCOMPARE(QApplication::focusWidget(), sub->editor());

        const QListWidgetItem *second = list->item(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
        QTRY_COMPARE(frame->pageStatus->position(), QStringLiteral("Line 3, Col 1"));
        QCOMPARE(QApplication::focusWidget(), sub->editor());

        // Esc in the list goes back to the page, the caret where it was.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), sub->editor());
        QCOMPARE(frame->pageStatus->position(), QStringLiteral("Line 3, Col 1"));

        // The page lost the line since the list was made: the caret goes to the page's end.
        sub->editor()->setPlainText(QStringLiteral("<p>"));
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(frame->pageStatus->position(), QStringLiteral("Line 1, Col 4"));
    }

    // A line separator (U+2028) in a UTF-8 page stands inside its line, for the list and for the caret:
    // the lines are those the status bar counts.
    void aLineSeparatorEndsNoLine()
    {
        const QString path = dir.filePath(QStringLiteral("separator.htm"));
        writeFile(path,
            "<meta charset=utf-8><p>a\xE2\x80\xA8"
            "b\r\nc\xE2\x80\xA8\xE2\x80\xA8"
            "d\r\n\xE2\x80\xA8</b>");
        PageWindow *sub = fixture.openPage(path);
        QCOMPARE(sub->editor()->encoding().kind(), Encoding::Utf8);
        commandsFor(sub)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { "Line 3, Col 2: </b> has no open element to close" });
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(frame->pageStatus->position(), QStringLiteral("Line 3, Col 2"));
        QCOMPARE(sub->editor()->textCursor().block().text(), QStringLiteral("\u2028</b>"));
    }

    // The list is made each time the command runs, of the page active then, and goes when another
    // page becomes active or the page closes.
    void madeAgainEachTimeForTheActivePage()
    {
        PageWindow *first = fixture.newPage();
        first->editor()->setPlainText(QStringLiteral("<B>x"));
        commandsFor(first)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { "Line 1, Col 1: <B> is never closed" });
        first->editor()->setSelStart(4);
        first->editor()->setSelText(QStringLiteral("</B>"));
        QCOMPARE(itemsOf(list), QStringList { "Line 1, Col 1: <B> is never closed" });
        commandsFor(first)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { TagCheckPanel::cleanText() });

        PageWindow *second = fixture.newPage();
        QVERIFY(itemsOf(list).isEmpty());
        second->editor()->setPlainText(QStringLiteral("</I>"));
        commandsFor(second)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { "Line 1, Col 1: </I> has no open element to close" });
        // One dock for the frame, whichever page it lists.
        QCOMPARE(frame->findChildren<QDockWidget *>(QStringLiteral("tagCheckDock")).size(), 1);

        frame->clientArea()->setActiveSubWindow(first->subWindow());
        QVERIFY(itemsOf(list).isEmpty());
        commandsFor(first)->checkTagsAction->trigger();
        QCOMPARE(itemsOf(list), QStringList { TagCheckPanel::cleanText() });
        first->editor()->setModified(false);
        second->editor()->setModified(false);
        second->subWindow()->close();
        first->subWindow()->close();
        QTRY_VERIFY(fixture.pages().isEmpty());
        QVERIFY(itemsOf(list).isEmpty());
    }

private:
    QTemporaryDir dir;
    FrameFixture fixture;
    MainFrame *frame = nullptr;
    QListWidget *list = nullptr;
};

CORVANE_TEST_MAIN(TestTagCheck)
#include "tst_tagcheck.moc"

#include "app/spellingmenu.h"
#include "platform/pagespelling.h"
#include "platform/spellchecker.h"
#include "support/framefixture.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString English = QStringLiteral("en_US");

// The words the spelling underlines, in the order they stand.
QStringList underlined(const PageMemo *memo)
{
    QStringList words;
    for (const QTextCursor &mark : PageSpelling::of(memo)->marks())
        words << mark.selectedText();
    return words;
}

} // namespace

// Spelling through the real widgets, with the English dictionary the test command installs and a
// personal word list in the test's own folder.
class TestSpelling : public QObject
{
    Q_OBJECT

    FrameFixture fixture;
    QTemporaryDir folder;
    PageMemo *memo = nullptr;

    // Options, Spelling, the item of language (empty: Off), as the menu lists it when it opens.
    void chooseSpelling(const QString &language)
    {
        QMenu *menu = fixture.frame->spellingMenu;
        emit menu->aboutToShow();
        for (QAction *item : menu->actions()) {
            if (item->isCheckable() && item->data().toString() == language) {
                item->trigger();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("Spelling lists no ") + language));
    }

    // The context menu of the word that begins at document position, as a right click opens it.
    QMenu *contextMenuAt(int position)
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position + 1);
        const QPoint at = memo->cursorRect(cursor).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo->viewport(), &event);
        QMenu *menu = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); });
        return menu;
    }

private slots:
    void initTestCase()
    {
        // Words added go into the test's own folder, never the user's list; the words are checked with
        // Hunspell's dictionary, which the test command installs, whatever else is installed.
        const QString enchant = folder.filePath(QStringLiteral("enchant"));
        QVERIFY(QDir().mkpath(enchant));
        // (A provider of its own, such as Aspell's, would keep words added in its own list, in the home
        // folder.) The system's ordering names en_US on its own line, so this must too.
        writeFile(enchant + QStringLiteral("/enchant.ordering"), "*:hunspell\nen_US:hunspell\n");
        qputenv("ENCHANT_CONFIG_DIR", enchant.toUtf8());
        QVERIFY2(SpellChecker::instance().languages().contains(English),
            "the en_US dictionary (hunspell-en-us) is not installed");
    }

    void init()
    {
        QVERIFY(fixture.start());
        const QString path = folder.filePath(QStringLiteral("page.html"));
        writeFile(path,
            "<html lang=\"en\"><blinkk class=\"wrongg\">Thiss is a mistaek, sentense &amp; "
            "written</blinkk>\r\n"
            "<img src=\"pictre.png\" alt=\"a brownn fox\"><!-- commnt --><script>var wrd;</script>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        chooseSpelling(English);
    }

    void cleanup()
    {
        chooseSpelling(QString());
        fixture.stop();
    }

    void misspeltTextIsUnderlinedAndCodeIsNot()
    {
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss", "mistaek", "sentense", "brownn" }));
        QCOMPARE(QSettings().value(QStringLiteral("spelling/language")).toString(), English);
    }

    void aSuggestionTakenFromTheContextMenu()
    {
        QTRY_VERIFY(!underlined(memo).isEmpty());
        QMenu *menu = contextMenuAt(int(memo->document()->toPlainText().indexOf(QStringLiteral("mistaek"))));
        QVERIFY(menu);
        QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("mistake"));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(memo->text().contains(QStringLiteral("Thiss is a mistake, sentense")));
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss", "sentense", "brownn" }));
        // One undo step brings the word back, underlined again.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(memo->text().contains(QStringLiteral("Thiss is a mistaek, sentense")));
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss", "mistaek", "sentense", "brownn" }));
    }

    void wordsAddedAndIgnoredAreNoLongerUnderlined()
    {
        QTRY_VERIFY(!underlined(memo).isEmpty());
        const QString text = memo->document()->toPlainText();
        QMenu *menu = contextMenuAt(int(text.indexOf(QStringLiteral("sentense"))));
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_A); // Add to dictionary
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss", "mistaek", "brownn" }));
        QVERIFY(readFile(folder.filePath(QStringLiteral("enchant/") + English + QStringLiteral(".dic")))
                    .contains("sentense"));

        menu = contextMenuAt(int(text.indexOf(QStringLiteral("brownn"))));
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_G); // Ignore
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss", "mistaek" }));
        QVERIFY(!readFile(folder.filePath(QStringLiteral("enchant/") + English + QStringLiteral(".dic")))
                     .contains("brownn"));
    }

    // After each edit the marks are those of the page as it now reads: the words of the line typed
    // on, and of every line after it whose reading the edit changed (a comment opened or closed), at
    // their new places when lines came or went; Undo brings the first marks back.
    void marksFollowEdits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("marked");
        // \n is Enter, \b Backspace, \x7f Delete.
        QTest::newRow("a misspelt word typed") << "\n<!--"
                                               << " wrd" << QStringList { "Thiss", "wrd", "speling" };
        QTest::newRow("a word put right") << "s is"
                                          << "\x7f" << QStringList { "speling" };
        QTest::newRow("a line broken") << "is fine"
                                       << "\n"
                                       << QStringList { "Thiss", "speling" };
        QTest::newRow("two lines joined") << "<!--"
                                          << "\b" << QStringList { "Thiss", "speling" };
        QTest::newRow("a comment undone") << "<!--"
                                          << "\x7f" << QStringList { "Thiss", "wrongg", "wrds", "speling" };
        QTest::newRow("a comment closed") << " wrongg"
                                          << "-->" << QStringList { "Thiss", "wrongg", "wrds", "speling" };
    }

    void marksFollowEdits()
    {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QStringList, marked);
        const QString path = folder.filePath(QStringLiteral("edited.html"));
        writeFile(path, "<p>Thiss is fine\r\n<!-- wrongg\r\nmore wrds\r\n-->text speling</p>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        const QStringList first { "Thiss", "speling" };
        QTRY_COMPARE(underlined(memo), first);
        const QString original = memo->text();
        QTextCursor caret(memo->document());
        caret.setPosition(int(memo->document()->toPlainText().indexOf(before)));
        memo->setTextCursor(caret);
        for (const QChar key : keys) {
            if (key == u'\n')
                QTest::keyClick(memo, Qt::Key_Return);
            else if (key == u'\b')
                QTest::keyClick(memo, Qt::Key_Backspace);
            else if (key == u'\x7f')
                QTest::keyClick(memo, Qt::Key_Delete);
            else
                QTest::keyClicks(memo, QString(key));
        }
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QCOMPARE(underlined(memo), marked);
        while (memo->text() != original && memo->document()->isUndoAvailable())
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), original);
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QCOMPARE(underlined(memo), first);
    }

    // The underline is the one Qt draws for a mark of its own with the spelling's format, pixel for
    // pixel, under the descenders, also along a line scrolled sideways; and still once the words
    // drawn have moved by a fraction of a pixel's worth (a blank typed before them) or grown (the
    // font zoomed), where underlines drawn before would no longer fit.
    void theUnderlineIsQtsOwn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<QString>("change");
        const QByteArray shortLine = "<p>Thiss speling, wrongg jumpy\r\nqueery</p>\r\n";
        QTest::newRow("a short line") << shortLine << false << QString();
        QTest::newRow("a short line, a blank typed before its words")
            << shortLine << false << QStringLiteral("typed");
        QTest::newRow("a short line, the font zoomed") << shortLine << false << QStringLiteral("zoomed");
        QTest::newRow("a short line, a blank before its words typed over with a tab")
            << shortLine << false << QStringLiteral("tab");
        const QByteArray longLine
            = QByteArray("<p>") + QByteArray("fine words ").repeated(40) + "speling wrongg</p>\r\n";
        QTest::newRow("scrolled along a long line") << longLine << false << QString();
        QTest::newRow("a long line wrapped") << longLine << true << QString();
        // Long enough that the memo draws only the part in sight, and the marks are placed from it.
        const QByteArray drawnInPart = QByteArray("<p>") + QByteArray("fine words ").repeated(300)
            + "speling wrongg, <b>fine</b>wrongg</p>\r\n";
        QTest::newRow("scrolled along a line drawn in part") << drawnInPart << false << QString();
        QTest::newRow("along a line drawn in part, a blank typed before its words")
            << drawnInPart << false << QStringLiteral("typed");
    }

    void theUnderlineIsQtsOwn()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, wrapped);
        const QString path = folder.filePath(QStringLiteral("drawn.html"));
        writeFile(path, text);
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        memo->setCursorWidth(0);
        memo->setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QTextCursor caret(memo->document());
        caret.setPosition(int(memo->document()->toPlainText().indexOf(QStringLiteral("</p>"))));
        memo->setTextCursor(caret);
        memo->ensureCursorVisible();
        QTRY_VERIFY(underlined(memo).contains(QStringLiteral("speling")));
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QImage drawn = memo->viewport()->grab().toImage();
        QFETCH(QString, change);
        if (!change.isEmpty()) {
            const QStringList marked = underlined(memo);
            if (change != QLatin1String("zoomed")) {
                // After the last blank before "speling": the words after it move, those before stay.
                const QString page = memo->document()->toPlainText();
                QTextCursor before(memo->document());
                before.setPosition(int(page.lastIndexOf(u' ', page.indexOf(QStringLiteral("speling")))));
                // A tab over the blank moves the words after it with no change to where they stand in
                // the text.
                if (change == QLatin1String("tab"))
                    before.setPosition(before.position() + 1, QTextCursor::KeepAnchor);
                memo->setTextCursor(before);
                QTest::keyClick(memo, change == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Space);
            } else {
                memo->zoomIn(3);
            }
            QTRY_VERIFY(PageSpelling::of(memo)->isDone());
            QTRY_VERIFY(memo->viewport()->grab().toImage() != drawn);
            QCOMPARE(underlined(memo), marked);
            drawn = memo->viewport()->grab().toImage();
        }

        QList<QTextEdit::ExtraSelection> qts;
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        format.setUnderlineColor(Qt::red);
        for (const QTextCursor &mark : PageSpelling::of(memo)->marks())
            qts << QTextEdit::ExtraSelection { mark, format };
        chooseSpelling(QString());
        QCOMPARE(underlined(memo), QStringList());
        QVERIFY(memo->viewport()->grab().toImage() != drawn);
        memo->setExtraSelections(qts);
        QCOMPARE(memo->viewport()->grab().toImage(), drawn);
    }

    // A key repaints its line and a row of the lines beside it: what the screen then shows, the
    // underlines of those lines left as they were and those after the key moved along its line, is
    // the view drawn whole.
    void aKeyRepaintsTheUnderlinesAsTheWholeView_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("short lines") << QByteArray("<p>Thiss speling, wrongg jumpy queery</p>");
        QTest::newRow("long lines") << QByteArray("<p>")
                + QByteArray("fine Thiss words speling wrongg ").repeated(60) + "queery</p>";
    }

    void aKeyRepaintsTheUnderlinesAsTheWholeView()
    {
        QFETCH(QByteArray, line);
        const QString path = folder.filePath(QStringLiteral("typed.html"));
        writeFile(path, (line + "\r\n").repeated(3));
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        memo->setCursorWidth(0);
        // The caret before a word in sight on the middle line: the key moves the words after it.
        const QString middle = memo->document()->findBlockByNumber(1).text();
        QTextCursor caret(memo->document()->findBlockByNumber(1));
        caret.setPosition(caret.position() + int(middle.indexOf(QStringLiteral("speling"))));
        memo->setTextCursor(caret);
        memo->ensureCursorVisible();
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QTRY_VERIFY(underlined(memo).size() > 6);
        const QStringList before = underlined(memo);
        QWidget *window = memo->window();
        const QRect viewport(memo->viewport()->mapTo(window, QPoint()), memo->viewport()->size());
        const auto onScreen = [&] {
            return window->screen()
                ->grabWindow(window->winId(), viewport.x(), viewport.y(), viewport.width(), viewport.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage shown = onScreen();
        // A blank, which marks no word: the check after the pause leaves the marks, and the view, as
        // the key's repaint left them.
        QTest::keyClick(memo, Qt::Key_Space);
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QCOMPARE(underlined(memo), before);
        QTRY_VERIFY(onScreen() != shown);
        const QImage typed = onScreen();
        QCOMPARE(memo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), typed);
    }

    // The lines out of view are checked while idle, and their words marked as they come into view.
    void aWordFarDownIsMarkedWhenScrolledTo()
    {
        const QString path = folder.filePath(QStringLiteral("long.html"));
        writeFile(path,
            QByteArray("<p>Thiss\r\n") + QByteArray("fine words\r\n").repeated(400) + "speling</p>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss" }));
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        memo->moveCursor(QTextCursor::End);
        memo->ensureCursorVisible();
        QTRY_COMPARE(underlined(memo), QStringList({ "speling" }));
        // An edit down here, with a line more, leaves what was found of the lines above: back at the
        // top their mark is shown as the view gets there, with no check to wait for.
        QTest::keyClicks(memo, QStringLiteral(" wrd"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QCOMPARE(underlined(memo), QStringList({ "speling", "wrd" }));
        memo->moveCursor(QTextCursor::Start);
        memo->ensureCursorVisible();
        QVERIFY(PageSpelling::of(memo)->isDone());
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss" }));
    }

    // The lines in view are read first and those below later: what a line in view leaves open (a
    // comment) goes on past the view into the lines read later, and so does an edit that closes it.
    void whatALineInViewOpensGoesOnBelowIt()
    {
        const QString path = folder.filePath(QStringLiteral("comment.html"));
        writeFile(path,
            QByteArray("<p>Thiss\r\n<!-- start\r\n") + QByteArray("fine wrods\r\n").repeated(2000)
                + "-->speling</p>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        QTRY_COMPARE(underlined(memo), QStringList({ "Thiss" }));
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        memo->moveCursor(QTextCursor::End);
        memo->ensureCursorVisible();
        QTRY_COMPARE(underlined(memo), QStringList({ "speling" }));
        // The comment's start taken away at the top: the lines below are text again.
        memo->moveCursor(QTextCursor::Start);
        memo->moveCursor(QTextCursor::Down);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(memo, Qt::Key_Delete);
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        memo->moveCursor(QTextCursor::End);
        memo->ensureCursorVisible();
        QTRY_VERIFY(underlined(memo).size() > 2);
        QCOMPARE(underlined(memo).first(), QStringLiteral("wrods"));
        QCOMPARE(underlined(memo).last(), QStringLiteral("speling"));
    }

    // Along a line wider than the view only the words in sight are marked; scrolling along it marks
    // those it brings into sight from what the check found, without another check.
    void aWordAlongAWideLineIsMarkedWhenScrolledTo()
    {
        const QString path = folder.filePath(QStringLiteral("wide.html"));
        writeFile(
            path, QByteArray("<p>Thiss ") + QByteArray("fine words ").repeated(200) + "speling</p>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(page);
        memo = page->editor();
        QTRY_VERIFY(PageSpelling::of(memo)->isDone());
        QCOMPARE(underlined(memo), QStringList({ "Thiss" }));
        memo->moveCursor(QTextCursor::EndOfLine);
        memo->ensureCursorVisible();
        QVERIFY(PageSpelling::of(memo)->isDone());
        QTRY_COMPARE(underlined(memo), QStringList({ "speling" }));
    }

    void spellingOffRemovesTheMarks()
    {
        QTRY_VERIFY(!underlined(memo).isEmpty());
        fixture.frame->spellingOffAction->trigger();
        QCOMPARE(underlined(memo), QStringList());
        QCOMPARE(QSettings().value(QStringLiteral("spelling/language")).toString(), QString());
        // Typing a misspelt word with spelling off marks nothing.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" mispelt"));
        QVERIFY(QTest::qWaitFor([this] { return PageSpelling::of(memo)->isDone(); }));
        QCOMPARE(underlined(memo), QStringList());
    }

    void thePagesLanguageComesFirst_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("ordered");
        const QStringList installed { "de_DE", "en", "en_GB", "en_US", "fr" };
        QTest::newRow("no lang") << "" << installed;
        QTest::newRow("region") << "en-GB" << QStringList { "en_GB", "en", "en_US", "de_DE", "fr" };
        QTest::newRow("language only") << "fr" << QStringList { "fr", "de_DE", "en", "en_GB", "en_US" };
        QTest::newRow("no dictionary") << "nl-BE" << installed;
    }

    void thePagesLanguageComesFirst()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, ordered);
        QCOMPARE(SpellingMenu::ordered({ "de_DE", "en", "en_GB", "en_US", "fr" }, page), ordered);
    }
};

CORVANE_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"

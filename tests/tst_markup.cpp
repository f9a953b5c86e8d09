/*
 * Checks the commands that put HTML tags into a page: where they stand in the menus, the text each
 * leaves behind, their shortcuts, the image dialog, undo and the size limit. Most tests open a
 * page through the fixture, select some text, trigger an action found by its object name and
 * compare the whole page with a text built here. Expected fragments come from expectedFragment(),
 * not from Markup::commands(), so a wrong entry in that table shows up. Dialog answers are queued
 * in advance, and cleanup() fails a test that leaves one unused.
 */
#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "markup/markup.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <memory>

namespace {

// Names and patterns alternate between the bars, three pairs in all. The dialog requests are
// compared with this text after toQtNameFilters() has put it into Qt's form.
const QString ImageFilter = QStringLiteral("Text-files|*.txt|Image-files|*.gif; *.jpg|All files|*.*");
// The folders matter: a tag must hold just "Logo.GIF", while the dialog has to remember the whole
// path.
const QString LogoPath = QStringLiteral("C:\\WEB\\PICS\\Logo.GIF");

// A menu as a flat outline: item names, "-" for a separator, "Name[...]" for a sub-menu.
QString outline(const QMenu *menu)
{
    // Object names are used instead of captions, so rewording an item does not disturb the
    // comparison of the structure.
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (action->menu())
            items << action->menu()->objectName() + QLatin1Char('[') + outline(action->menu())
                    + QLatin1Char(']');
        else
            items << action->objectName();
    }
    return items.join(QLatin1Char(' '));
}

// The fragment each command puts in place of the selection S, written out from the command
// table independently of the code under test. File tags show the tag for LogoPath.
QString expectedFragment(const QString &component, const QString &s)
{
    // Opening and closing tag for the commands that keep the selection between them. With nothing
    // selected the two tags stand side by side, as in "<B></B>".
    static const QHash<QString, std::pair<QString, QString>> wrapping {
        { QStringLiteral("boldAction"), { QStringLiteral("<B>"), QStringLiteral("</B>") } },
        { QStringLiteral("centerAction"), { QStringLiteral("<center>"), QStringLiteral("</center>") } },
        { QStringLiteral("italicsAction"), { QStringLiteral("<I>"), QStringLiteral("</I>") } },
        { QStringLiteral("heading1Action"), { QStringLiteral("<H1>"), QStringLiteral("</H1>") } },
        { QStringLiteral("heading2Action"), { QStringLiteral("<H2>"), QStringLiteral("</H2>") } },
        { QStringLiteral("heading3Action"), { QStringLiteral("<H3>"), QStringLiteral("</H3>") } },
        { QStringLiteral("heading4Action"), { QStringLiteral("<H4>"), QStringLiteral("</H4>") } },
        { QStringLiteral("footnoteAction"), { QStringLiteral("<footnote>"), QStringLiteral("</footnote>") } },
    };
    // These fragments do not contain the selection, so the selected text is lost from the page.
    // The two image tags hold the name part of LogoPath and are right just when that path was the
    // answer.
    static const QHash<QString, QString> fixed {
        { QStringLiteral("returnAction"), QStringLiteral("<br>") },
        { QStringLiteral("paragraphAction"), QStringLiteral("<p>") },
        { QStringLiteral("drawLineAction"), QStringLiteral("<hr>") },
        { QStringLiteral("blackAction"), QStringLiteral("<body text=\"#FFFFFF\" bgcolor=\"#000000\">") },
        { QStringLiteral("blueMagentaAction"), QStringLiteral("<body bgcolor=\"#00FFFF\">") },
        { QStringLiteral("redAction"), QStringLiteral("<body bgcolor=\"#FF0000\">") },
        { QStringLiteral("whiteAction"), QStringLiteral("<body bgcolor=\"#FFFFFF\">") },
        { QStringLiteral("yellowAction"), QStringLiteral("<body bgcolor=\"#FFFF00\">") },
        { QStringLiteral("imageAction"), QStringLiteral("<IMG SRC=\"Logo.GIF\">") },
        { QStringLiteral("backgroundImageAction"), QStringLiteral("<BODY BACKGROUND=\"Logo.GIF\">") },
    };
    if (wrapping.contains(component))
        return wrapping[component].first + s + wrapping[component].second;
    // The selection goes in twice, as address and as visible text: "Enter" gives <a
    // href="mailto:Enter">Enter</a>.
    if (component == QLatin1String("emailAction"))
        return QStringLiteral("<a href=\"mailto:") + s + QStringLiteral("\">") + s + QStringLiteral("</a>");
    if (component == QLatin1String("linkAction"))
        return QStringLiteral("<A HREF=\"") + s + QStringLiteral("\">") + s + QStringLiteral("</A>");
    // A component missing from both tables gives an empty string, which commandReplacesSelection()
    // rejects. A new command therefore fails until its fragment is written down here.
    return fixed.value(component);
}

} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT

private:
    FrameFixture fixture;
    MainFrame *frame = nullptr;
    std::unique_ptr<ScriptedDialogs> dialogs;

    PageWindow *newPage() { return fixture.newPage(); }

    // Looks the action up by its object name, which is also the component name in the command
    // table. The result is null when no action has that name.
    QAction *action(PageWindow *window, const QString &component)
    {
        return commandsFor(window)->findChild<QAction *>(component);
    }

    // Shortcuts are delivered to the active window, so tests that press keys call this first. It
    // gives false if the frame does not become active in time.
    bool makeActive()
    {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }

private slots:
    void init()
    {
        // The script is in place before the frame starts and is removed after the frame has
        // stopped, so a dialog shown at either end still meets it.
        dialogs = std::make_unique<ScriptedDialogs>();
        QVERIFY(fixture.start());
        frame = fixture.frame;
    }
    void cleanup()
    {
        fixture.stop();
        frame = nullptr;
        // An answer left over means that an expected dialog did not open. It is checked after the
        // stop, so dialogs shown while closing are counted too.
        QCOMPARE(dialogs->pending(), 0);
        dialogs.reset();
    }

    void menusHoldTheCommands()
    {
        PageWindow *window = newPage();
        QVERIFY(window);
        QCOMPARE(commandsFor(window)->insertMenu->title(), QStringLiteral("&Insert"));
        QCOMPARE(outline(commandsFor(window)->insertMenu),
            QStringLiteral("returnAction paragraphAction drawLineAction - emailAction linkAction "
                           "footnoteAction - textFileAction "
                           "imageAction backgroundImageAction backgroundColorMenu[blackAction "
                           "blueMagentaAction redAction whiteAction yellowAction]"));
        QCOMPARE(commandsFor(window)->backgroundColorMenu->title(), QStringLiteral("Background &Color"));
        QCOMPARE(commandsFor(window)->textFileAction->text(), QStringLiteral("&Textfile (ascii)"));
        QCOMPARE(commandsFor(window)->textMenu->title(), QStringLiteral("&Text"));
        QCOMPARE(outline(commandsFor(window)->textMenu),
            QStringLiteral("boldAction centerAction italicsAction headerMenu[heading1Action heading2Action "
                           "heading3Action heading4Action]"));
        QCOMPARE(commandsFor(window)->headerMenu->title(), QStringLiteral("&Header"));

        // Both menus stand in the frame's bar while the window is active.
        QVERIFY(frame->menuBar()->actions().contains(commandsFor(window)->insertMenu->menuAction()));
        QVERIFY(frame->insertMenu->menuAction()->isVisible());
        QVERIFY(frame->textMenu->menuAction()->isVisible());

        // Each item's caption (its words; the access letters are checked with the keyboard's tests) and
        // key, written out here apart from the form.
        const QList<std::tuple<const char *, const char *, const char *>> items {
            { "returnAction", "Return", "Ctrl+R" },
            { "paragraphAction", "Paragraph", "Ctrl+P" },
            { "drawLineAction", "Draw line", "Ctrl+D" },
            { "emailAction", "Email", "" },
            { "linkAction", "Link <url>", "Ctrl+L" },
            { "footnoteAction", "Footnote", "" },
            { "imageAction", "Image", "" },
            { "backgroundImageAction", "Background Image", "" },
            { "blackAction", "Black", "" },
            { "blueMagentaAction", "Blue (magenta)", "" },
            { "redAction", "Red", "" },
            { "whiteAction", "White", "" },
            { "yellowAction", "Yellow", "" },
            { "boldAction", "Bold", "Ctrl+B" },
            { "centerAction", "Center", "Ctrl+C" },
            { "italicsAction", "Italics", "Ctrl+I" },
            { "heading1Action", "Type 1", "" },
            { "heading2Action", "Type 2", "" },
            { "heading3Action", "Type 3", "" },
            { "heading4Action", "Type 4", "" },
        };
        for (const auto &[component, caption, key] : items) {
            QAction *item = action(window, QString::fromLatin1(component));
            // The component name is the failure message, since the loop gives no other hint as to
            // which item is missing.
            QVERIFY2(item, component);
            QCOMPARE(QString(item->text()).remove(QLatin1Char('&')), QString::fromLatin1(caption));
            // An empty key text makes an empty key sequence, so the items listed with "" must have
            // no shortcut at all.
            QCOMPARE(item->shortcut(), QKeySequence(QString::fromLatin1(key)));
        }
    }

    // A command is one row of the table and one item of the form: an Insert or Text item without
    // a row, or a row without an item, is caught here.
    void everyItemHasItsCommand()
    {
        PageWindow *window = newPage();
        QStringList items;
        // The lambda calls itself for sub-menus, which it can do because it is held in a named
        // std::function that it captures by reference.
        std::function<void(const QMenu *)> collect = [&](const QMenu *menu) {
            for (const QAction *a : menu->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator())
                    items << a->objectName();
            }
        };
        collect(commandsFor(window)->insertMenu);
        collect(commandsFor(window)->textMenu);
        // Textfile (ascii) does nothing, on purpose.
        items.removeOne(QStringLiteral("textFileAction"));
        QStringList rows;
        for (const Markup::Command &command : Markup::commands())
            rows << QString(command.component);
        // The order is compared as well: the table must follow the menus from top to bottom,
        // Insert before Text, with a sub-menu's items at the place where it stands. "yellowAction"
        // is thus followed by "boldAction".
        QCOMPARE(rows, items);
    }

    void commandReplacesSelection_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("selection"); // "none", "word", "two lines", "300"
        const QStringList selections { QStringLiteral("none"), QStringLiteral("word"),
            QStringLiteral("two lines"), QStringLiteral("300") };
        // Every command is paired with each of the four selections, and the rows get names such as
        // "boldAction word". A command added to the table is tested without a change here.
        for (const Markup::Command &command : Markup::commands()) {
            for (const QString &selection : selections) {
                const QByteArray name = QString(command.component).toLatin1() + ' ' + selection.toLatin1();
                QTest::newRow(name.constData()) << QString(command.component) << selection;
            }
        }
    }
    void commandReplacesSelection()
    {
        QFETCH(QString, component);
        QFETCH(QString, selection);
        PageWindow *window = newPage();
        PageMemo *memo = window->editor();
        const QString longLine(300, QLatin1Char('w'));
        // The long line goes in after the skeleton, and Add() ends it with its own line break, as
        // the comparison with the page confirms.
        memo->Lines.Add(longLine);
        const QString page = memo->text();
        const QString skeleton
            = QStringLiteral("<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n");
        QCOMPARE(page, skeleton + longLine + QStringLiteral("\r\n"));

        // These starting values are the "none" case: an empty selection at the placeholder, so the
        // fragment is inserted and nothing is replaced.
        int start = MainFrame::placeholderPosition();
        QString s;
        if (selection == QLatin1String("word"))
            s = QStringLiteral("Enter");
        else if (selection == QLatin1String("two lines"))
            start = 0, s = QStringLiteral("<HTML>\r\n<BODY>");
        else if (selection == QLatin1String("300"))
            start = int(skeleton.size()), s = longLine; // wrapped whole, however long
        // Positions and lengths count "\r\n" as two characters. The "two lines" case is therefore
        // 14 long: 6 for "<HTML>", 2 for the break and 6 for "<BODY>".
        memo->setSelection(start, int(s.size()));
        QCOMPARE(memo->SelText(), s);
        // A new page is already modified, so without this the Modified() check below would pass
        // even if the command left the mark alone.
        memo->setModified(false);

        const bool fileTag = component == QLatin1String("imageAction")
            || component == QLatin1String("backgroundImageAction");
        // The two image commands ask for a file. For the others no answer is queued, since
        // cleanup() would find it unused.
        if (fileTag)
            dialogs->answerFile(LogoPath);
        action(window, component)->trigger();

        const QString fragment = expectedFragment(component, s);
        QVERIFY(!fragment.isEmpty());
        // Comparing the whole page shows that nothing outside the selection moved. For Bold on
        // "Enter" the start is 18 and the fragment 12 long, so the caret has to end at 30, with
        // nothing selected.
        QCOMPARE(memo->text(), page.left(start) + fragment + page.mid(start + s.size()));
        QCOMPARE(memo->SelStart(), start + fragment.size());
        QCOMPARE(memo->SelLength(), 0);
        QVERIFY(memo->Modified());
        QVERIFY(dialogs->messages.isEmpty());
    }

    void shortcutsReachTheActiveWindowOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("fragment");
        // These are the seven keys the markup commands use. Ctrl+C and Ctrl+P are among them,
        // where a user might expect copying and printing.
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << QStringLiteral("<br>");
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << QStringLiteral("<p>");
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << QStringLiteral("<hr>");
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << QStringLiteral("<A HREF=\"Enter\">Enter</A>");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << QStringLiteral("<B>Enter</B>");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << QStringLiteral("<center>Enter</center>");
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << QStringLiteral("<I>Enter</I>");
    }
    void shortcutsReachTheActiveWindowOnly()
    {
        QFETCH(int, key);
        QFETCH(QString, fragment);
        PageWindow *first = newPage();
        PageWindow *second = newPage();
        QVERIFY(first && second && first != second);
        QVERIFY(makeActive());
        // Both pages start from the same skeleton, so this one copy serves as the starting text
        // for either target.
        const QString page = first->editor()->text();
        // A known clipboard text makes a copy visible: had Ctrl+C also reached the editor's own
        // copy, "Enter" would have replaced it.
        QApplication::clipboard()->setText(QStringLiteral("other text"));

        // The second window is the active one; then the first is made active again.
        for (PageWindow *target : { second, first }) {
            PageWindow *other = target == first ? second : first;
            frame->clientArea()->setActiveSubWindow(target->subWindow());
            QCOMPARE(frame->activeChild(), target);
            target->editor()->setFocus();
            // The focus may arrive later than the call that asks for it, and a key sent too early
            // could go to the wrong place.
            QTRY_COMPARE(QApplication::focusWidget(), target->editor());
            const QString otherBefore = other->editor()->text();

            target->editor()->setSelection(MainFrame::placeholderPosition(), 5); // "Enter"
            QTest::keyClick(target->editor(), Qt::Key(key), Qt::ControlModifier);

            QCOMPARE(target->editor()->text(),
                page.left(MainFrame::placeholderPosition()) + fragment
                    + page.mid(MainFrame::placeholderPosition() + 5));
            QCOMPARE(other->editor()->text(), otherBefore);
            // Ctrl+C runs Center and copies nothing.
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("other text"));
        }
    }

    void imageDialogRemembersConfirmedPicksOnly()
    {
        PageWindow *window = newPage();
        PageMemo *memo = window->editor();
        const QString page = memo->text();

        // A cancel before any pick changes nothing.
        dialogs->answerFile(std::nullopt);
        commandsFor(window)->imageAction->trigger();
        QCOMPARE(memo->text(), page);
        QCOMPARE(memo->SelStart(), MainFrame::placeholderPosition());
        // After a cancel the remembered name must still be empty, not set to some default.
        QVERIFY(window->pictureDialog.FileName.isEmpty());

        dialogs->answerFile(LogoPath);
        commandsFor(window)->imageAction->trigger();
        const QString image = QStringLiteral("<IMG SRC=\"Logo.GIF\">");
        QCOMPARE(memo->text(),
            page.left(MainFrame::placeholderPosition()) + image + page.mid(MainFrame::placeholderPosition()));

        // A cancel after a pick inserts nothing, and the pick stays remembered.
        dialogs->answerFile(std::nullopt);
        commandsFor(window)->imageAction->trigger();
        dialogs->answerFile(std::nullopt);
        // Both image commands share one dialog in the page, so a cancel in the second must keep
        // the pick made through the first.
        commandsFor(window)->backgroundImageAction->trigger();
        QCOMPARE(memo->text(),
            page.left(MainFrame::placeholderPosition()) + image + page.mid(MainFrame::placeholderPosition()));
        QCOMPARE(window->pictureDialog.FileName, LogoPath);

        // The other file-tag command offers the same path, with the first filter entry selected
        // even when the dialog was left on another one.
        window->pictureDialog.FilterIndex = 3;
        const QString other = QStringLiteral("C:\\WEB\\Back.JPG");
        dialogs->answerFile(other);
        commandsFor(window)->backgroundImageAction->trigger();
        // The cancels left the caret behind the first tag, so the new tag follows it directly,
        // without a gap.
        QCOMPARE(memo->text(),
            page.left(MainFrame::placeholderPosition()) + image
                + QStringLiteral("<BODY BACKGROUND=\"Back.JPG\">")
                + page.mid(MainFrame::placeholderPosition()));

        QCOMPARE(dialogs->files.size(), 5);
        // One entry per request: the first cancel and the first pick were offered nothing, and the
        // next three were offered LogoPath. The last of them is the pick of Back.JPG, which was
        // made after the dialog had been offered the old path.
        const QStringList offered { QString(), QString(), LogoPath, LogoPath, LogoPath };
        for (qsizetype i = 0; i < dialogs->files.size(); ++i) {
            const FileDialogRequest &request = dialogs->files.at(i);
            QCOMPARE(request.mode, FileDialogRequest::Open);
            QCOMPARE(request.parent, window);
            QCOMPARE(request.fileName, offered.at(i));
            // 0 is the first filter entry. The last request came after FilterIndex had been set to
            // 3, so this shows that the command selects the first entry again.
            QCOMPARE(request.filterIndex, 0);
            QCOMPARE(request.nameFilters, toQtNameFilters(ImageFilter));
        }
    }

    void windowsKeepSeparateImageDialogs()
    {
        PageWindow *first = newPage();
        PageWindow *second = newPage();
        const QString firstPick = QStringLiteral("C:\\ONE\\A.GIF");
        const QString secondPick = QStringLiteral("C:\\TWO\\B.GIF");
        dialogs->answerFile(firstPick);
        commandsFor(first)->imageAction->trigger();
        dialogs->answerFile(secondPick);
        commandsFor(second)->imageAction->trigger();
        // The cancelled requests are there to read what each page's dialog offers. They go through
        // the other image command, so that sharing is checked within each page as well.
        dialogs->answerFile(std::nullopt);
        commandsFor(first)->backgroundImageAction->trigger();
        dialogs->answerFile(std::nullopt);
        commandsFor(second)->backgroundImageAction->trigger();

        QCOMPARE(dialogs->files.size(), 4);
        QCOMPARE(dialogs->files[0].parent, first);
        QCOMPARE(dialogs->files[1].fileName, QString()); // the second window's dialog is its own
        QCOMPARE(dialogs->files[1].parent, second);
        QCOMPARE(dialogs->files[2].fileName, firstPick);
        QCOMPARE(dialogs->files[3].fileName, secondPick);
        QVERIFY(first->editor()->text().contains(QStringLiteral("<IMG SRC=\"A.GIF\">")));
        QVERIFY(!first->editor()->text().contains(QStringLiteral("B.GIF")));
        QVERIFY(second->editor()->text().contains(QStringLiteral("<IMG SRC=\"B.GIF\">")));
    }

    void undoGivesThePageBack_data()
    {
        QTest::addColumn<QString>("component");
        // One row for each way a fragment is made: around the selection, with the selection used
        // twice, in place of the selection, and with a file name from the dialog.
        QTest::newRow("wrapping") << QStringLiteral("heading1Action");
        QTest::newRow("link, selection read twice") << QStringLiteral("emailAction");
        QTest::newRow("fixed over a selection") << QStringLiteral("blackAction");
        QTest::newRow("file tag") << QStringLiteral("imageAction");
    }
    void undoGivesThePageBack()
    {
        QFETCH(QString, component);
        PageWindow *window = newPage();
        PageMemo *memo = window->editor();
        const QString page = memo->text();
        memo->setSelection(MainFrame::placeholderPosition(), 10); // "Enter your"
        if (component == QLatin1String("imageAction"))
            dialogs->answerFile(LogoPath);
        action(window, component)->trigger();
        // Without this check, a command that did nothing would pass the undo test.
        QVERIFY(memo->text() != page);

        QVERIFY(makeActive());
        memo->setFocus();
        // The key is pressed once, so the whole command has to be a single undo step. If removing
        // the selection and inserting the fragment were two steps, one undo would give back half
        // of the change.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), page);
    }

    void overfillingCommandChangesNothing()
    {
        PageWindow *window = newPage();
        PageMemo *memo = window->editor();
        // "<B>" and "</B>" add 7: with the page 7 short of full Bold just fits, 6 short it does not.
        for (int room : { 6, 7 }) {
            // The page is "word" plus filler, which comes to the capacity less room. Bold then
            // makes it one character too long when room is 6, and fills it exactly when room is 7.
            const QString page
                = QStringLiteral("word") + QString(PageMemo::capacity() - 4 - room, QLatin1Char('x'));
            memo->setPlainText(page);
            // Clearing the mark first lets the refused case show that the page was not even marked
            // as changed.
            memo->setModified(false);
            memo->setSelection(0, 4);
            commandsFor(window)->boldAction->trigger();
            if (room == 6) {
                QCOMPARE(memo->text(), page);
                QVERIFY(!memo->Modified());
            } else {
                // The limit itself is allowed: a page may be exactly full, and the filler must
                // still follow the closing tag.
                QCOMPARE(memo->textLength(), PageMemo::capacity());
                QVERIFY(memo->text().startsWith(QStringLiteral("<B>word</B>x")));
            }
        }
        // A command that does not fit is dropped without a message box.
        QVERIFY(dialogs->messages.isEmpty());
    }
};

CORVANE_TEST_MAIN(TestMarkup)
#include "tst_markup.moc"

/*
 * Drives the running main frame from the outside: its menu bar, the signal that follows the active
 * page, page titles, tiling, the About box, shortcuts, and dialogs. Qt Test calls init() and
 * cleanup() around each test function, so each one gets a newly started frame through the shared
 * fixture. Pages come from the fixture, and a page's menus from commandsFor(). Dialogs are met in
 * two ways: ScriptedDialogs takes queued answers, while whenModal() hands the real dialog to a
 * handler. Both must be prepared before the action is triggered, because a modal dialog holds up
 * the code that opened it.
 */
#include "app/aboutbox.h"
#include "support/framefixture.h"
#include "support/modal.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

namespace {

// Hidden actions are skipped, so a menu that sits in the bar but is not shown counts as absent.
// Captions keep their order and their "&", so a comparison also catches a moved menu or a changed
// access key.
QStringList barCaptions(QMainWindow *window)
{
    QStringList captions;
    for (QAction *action : window->menuBar()->actions()) {
        if (action->isVisible())
            captions << action->text();
    }
    return captions;
}

// Separators are written as "-" so that the grouping is compared along with the items. A sub-menu
// gives just its own caption; its items are not entered, which is why encodingMenu and
// lineBreaksMenu are checked by themselves.
QStringList itemCaptions(QMenu *menu)
{
    QStringList captions;
    for (QAction *action : menu->actions()) {
        if (action->isVisible())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

} // namespace

// The main frame: its bars, New, arranging windows, the About box, and the real dialogs.
class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test skips the test function, so no test body runs on a frame that
    // did not start.
    void init() { QVERIFY(fixture.start()); }
    void cleanup()
    {
        fixture.stop();
        // QTRY_VERIFY keeps the event loop running while it waits, which lets pending closes
        // finish. A modal dialog still up at this point would block input to the next test's
        // frame.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
    }

    void menuBarShowsThePageMenusWhileAPageIsActive()
    {
        MainFrame *frame = fixture.frame;
        const QStringList own { "&File", "&Window", "&?" };
        // These are the frame's own three menus. The same list is expected again at the end, once
        // both pages are closed and their menus have left the bar.
        QCOMPARE(barCaptions(frame), own);
        QCOMPARE(
            itemCaptions(frame->fileMenu), QStringList({ "&New", "&Open", "Page &wizard", "-", "&Exit" }));
        QCOMPARE(itemCaptions(frame->windowMenu), QStringList({ "&Cascade", "&Tile", "-", "Ta&bs" }));
        QCOMPARE(itemCaptions(frame->helpMenu), QStringList({ "&Help", "-", "&About" }));
        // The keys every desktop program has, and no others.
        const QHash<QString, QKeySequence> keys { { QStringLiteral("&New"),
                                                      QKeySequence(QStringLiteral("Ctrl+N")) },
            { QStringLiteral("&Open"), QKeySequence(QStringLiteral("Ctrl+O")) },
            { QStringLiteral("Page &wizard"), QKeySequence(QStringLiteral("Ctrl+Shift+N")) },
            { QStringLiteral("&Exit"), QKeySequence(QStringLiteral("Ctrl+Q")) } };
        for (QMenu *menu : { frame->fileMenu, frame->windowMenu, frame->helpMenu }) {
            // For a caption that is not in the table, value() gives an empty key sequence.
            // Separators and items such as "&Tile" must therefore have no shortcut, and adding one
            // to the frame's menus fails here until the table lists it.
            for (QAction *action : menu->actions())
                QCOMPARE(action->shortcut(), keys.value(action->text()));
        }

        PageWindow *first = fixture.newPage();
        // The page's four menus stand between "&File" and "&Window", not at the end of the bar.
        const QStringList merged { "&File", "&Page", "&Insert", "&Text", "&Options", "&Window", "&?" };
        QCOMPARE(barCaptions(frame), merged);
        // The page has a menu bar of its own, which must stay hidden while its menus are shown in
        // the frame's; otherwise they would appear twice.
        QVERIFY(!first->menuBar()->isVisible());
        QVERIFY(frame->boldAction->isEnabled());

        PageWindow *second = fixture.newPage();
        QCOMPARE(frame->activePage(), second);
        // Going back to the first page checks that the frame follows an activation as well as a
        // creation.
        frame->clientArea()->setActiveSubWindow(first->subWindow());
        QCOMPARE(frame->activePage(), first);

        // Another top-level window taking the focus leaves the page's menus in the bar.
        frame->aboutAction->trigger();
        QCOMPARE(barCaptions(frame), merged);

        // A new page starts out modified, and closing a modified page asks whether to save it.
        // Clearing the mark lets both pages close without a question that nothing here would
        // answer.
        first->editor()->setModified(false);
        second->editor()->setModified(false);
        first->subWindow()->close();
        // The next page may become active only after the event loop has run, so this check is
        // retried instead of made once.
        QTRY_COMPARE(frame->activePage(), second);
        QCOMPARE(barCaptions(frame), merged);
        second->subWindow()->close();
        QTRY_COMPARE(barCaptions(frame), own);
        // With no page, the page commands' keys do nothing.
        QVERIFY(!frame->boldAction->isEnabled());
        QVERIFY(!frame->saveAction->isEnabled());
    }

    // The frame follows the active page with one signal, which the commands, status bar, preview
    // and tag check share.
    void activePageChangedFollowsActivationAndClosing()
    {
        MainFrame *frame = fixture.frame;
        // QSignalSpy keeps signal arguments as QVariant values, so the pointer type has to be
        // known to the meta-type system before the spy is created.
        qRegisterMetaType<PageWindow *>();
        QSignalSpy changed(frame, &MainFrame::activePageChanged);
        PageWindow *first = fixture.newPage();
        PageWindow *second = fixture.newPage();
        frame->clientArea()->setActiveSubWindow(first->subWindow());
        first->editor()->setModified(false);
        first->subWindow()->close();
        // A closing page is no longer the one commands act on, even before the next is active.
        QTRY_COMPARE(changed.size(), 5);
        // The two creations give first and second, and the switch back gives first again. Closing
        // it gives nullptr and then second, five signals in all. A listener must therefore be
        // ready for a null page even while another page is still open.
        const QList<PageWindow *> told { first, second, first, nullptr, second };
        for (int i = 0; i < told.size(); ++i)
            QCOMPARE(changed.at(i).at(0).value<PageWindow *>(), told.at(i));
        second->editor()->setModified(false);
        // With no page left to take over, the last close adds one signal, not two: nullptr, with
        // nothing after it.
        second->subWindow()->close();
        QTRY_COMPARE(changed.size(), 6);
        QCOMPARE(changed.last().at(0).value<PageWindow *>(), nullptr);
    }

    // Two pages of one file name tell their folders in their titles, each its whole path in its
    // tooltip; the save question still names the file. The Window menu lists the open pages, a
    // check on the active one, and takes the keys to the one chosen.
    void pagesOfOneNameShowTheirFolders()
    {
        QTemporaryDir dir;
        // Both folders must exist before the files are written. Their names are what later tells
        // the two titles apart.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blog"))
            && QDir(dir.path()).mkpath(QStringLiteral("shop")));
        const QString blog = dir.filePath(QStringLiteral("blog/index.html"));
        const QString shop = dir.filePath(QStringLiteral("shop/index.html"));
        writeFile(blog, "b");
        writeFile(shop, "s");
        MainFrame *frame = fixture.frame;
        PageWindow *first = fixture.openPage(blog);
        // Qt replaces "[*]" in a window title with the modified mark, or drops it when the window
        // is unmodified. It has to stay last, after any folder name.
        QCOMPARE(first->windowTitle(), QStringLiteral("index.html[*]"));
        PageWindow *second = fixture.openPage(shop);
        // Opening the second page also changes the title of the first, which was already open: a
        // title depends on the other open pages as well as on its own path.
        QCOMPARE(first->windowTitle(), QStringLiteral("index.html \u2014 blog[*]"));
        QCOMPARE(second->windowTitle(), QStringLiteral("index.html \u2014 shop[*]"));
        QCOMPARE(first->subWindow()->toolTip(), QFileInfo(blog).absoluteFilePath());
        // caption() stays the bare file name even while the title carries the folder.
        QCOMPARE(second->caption(), QStringLiteral("index.html"));

        // Sending the signal by hand stands in for the user opening the menu, so its list of pages
        // can be read without a popup on screen.
        emit frame->windowMenu->aboutToShow();
        QCOMPARE(itemCaptions(frame->windowMenu),
            QStringList({ "&Cascade", "&Tile", "-", "Ta&bs", "-", "&1 index.html \u2014 blog",
                "&2 index.html \u2014 shop" }));
        QList<QAction *> items = frame->windowMenu->actions();
        // The fixed part takes indexes 0 to 4: Cascade, Tile, a separator, Tabs and a separator.
        // Index 5 is therefore the first page and 6 the second, which was opened last and is the
        // active one.
        QVERIFY(!items.at(5)->isChecked() && items.at(6)->isChecked());
        items.at(5)->trigger();
        QCOMPARE(frame->activePage(), first);

        // The other page gone, the name is told apart by nothing else: the folder goes.
        second->subWindow()->close();
        QTRY_COMPARE(first->windowTitle(), QStringLiteral("index.html[*]"));
    }

    // Window, Tabs shows the page windows as tabs, and is remembered for the next start.
    void tabsAreRemembered()
    {
        MainFrame *frame = fixture.frame;
        QCOMPARE(frame->clientArea()->viewMode(), QMdiArea::SubWindowView);
        frame->tabsAction->trigger();
        QCOMPARE(frame->clientArea()->viewMode(), QMdiArea::TabbedView);
        // The restart replaces the frame, so the local pointer must not be used from here on; the
        // lines after it go through fixture.frame.
        fixture.stop();
        QVERIFY(fixture.start());
        QVERIFY(fixture.frame->tabsAction->isChecked());
        QCOMPARE(fixture.frame->clientArea()->viewMode(), QMdiArea::TabbedView);
        // Triggering once more shows that the restored check mark and the view mode are in step:
        // the action switches the tabs off, not on a second time.
        fixture.frame->tabsAction->trigger();
        QCOMPARE(fixture.frame->clientArea()->viewMode(), QMdiArea::SubWindowView);
    }

    void pageMenusHoldEveryItem()
    {
        PageWindow *sub = fixture.newPage();
        // The lists are written out in full, so an item that is added, moved or renamed in a page
        // menu has to be changed here too. The "…" in the captions is the single ellipsis
        // character, not three dots.
        QCOMPARE(itemCaptions(commandsFor(sub)->pageMenu),
            QStringList({ "Cu&t", "&Paste", "&Delete", "Select a&ll", "-", "&Save", "Save &as", "-", "&Close",
                "-", "&Find…", "Find &next", "Find pre&vious", "&Replace…" }));
        QCOMPARE(itemCaptions(commandsFor(sub)->insertMenu),
            QStringList({ "&Return", "&Paragraph", "Draw &line", "-", "&Email", "Lin&k <url>", "&Footnote",
                "-", "&Textfile (ascii)", "&Image", "&Background Image", "Background &Color" }));
        QCOMPARE(itemCaptions(commandsFor(sub)->textMenu),
            QStringList({ "&Bold", "&Center", "&Italics", "&Header" }));
        QCOMPARE(itemCaptions(commandsFor(sub)->optionsMenu),
            QStringList({ "&Word Wrap", "-", "Font &Dialog", "&Print page", "-", "&Setup printer", "-",
                "&Encoding", "-", "Colour &tags", "Pre&view", "View in &browser", "Check ta&gs", "-",
                "&Line breaks", "&32 KB pages" }));
        QCOMPARE(itemCaptions(commandsFor(sub)->encodingMenu), QStringList({ "&Windows-1252", "&UTF-8" }));
        QCOMPARE(itemCaptions(commandsFor(sub)->lineBreaksMenu), QStringList({ "CR &LF", "L&F" }));
        QCOMPARE(commandsFor(sub)->textMenu->title(), QStringLiteral("&Text"));
        QCOMPARE(commandsFor(sub)->optionsMenu->title(), QStringLiteral("&Options"));
    }

    void newStartsFromTheSkeleton()
    {
        PageWindow *sub = fixture.newPage();
        QVERIFY(sub);
        // The count is of line breaks that end a line: the final "\r\n" closes the seventh line
        // and does not start an eighth.
        QCOMPARE(sub->editor()->Lines.Count(), 7);
        QCOMPARE(sub->editor()->text(),
            QStringLiteral("<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n"));
        QCOMPARE(sub->editor()->SelStart(), 18);
        QCOMPARE(MainFrame::placeholderPosition(), 18);
        QCOMPARE(sub->editor()->SelLength(), 0);
        QVERIFY(sub->editor()->Modified());
        QCOMPARE(sub->caption(), QStringLiteral("untitled"));
        QVERIFY(sub->pathName().isEmpty());

        // Typing goes in front of the placeholder.
        fixture.frame->activateWindow();
        // Key events sent to the editor depend on the focus, so the test waits until the window
        // system has made the frame active.
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        QTest::keyClicks(sub->editor(), QStringLiteral("Hi "));
        QCOMPARE(sub->editor()->Lines[3], QStringLiteral("Hi Enter your text here..."));

        // The speed button does the same.
        fixture.frame->newButton->click();
        QCOMPARE(fixture.pages().size(), 2);
    }

    void tileStacksFullWidthWindows()
    {
        // With no page open, both commands must simply return; tiling in particular has no window
        // count to divide the height by.
        fixture.frame->tileAction->trigger(); // nothing to tile
        fixture.frame->cascadeAction->trigger();
        for (int i = 0; i < 3; ++i)
            fixture.newPage();
        fixture.frame->tileAction->trigger();
        const QRect area = fixture.frame->clientArea()->viewport()->rect();
        int top = 0;
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        // ActivationHistoryOrder puts the most recently activated window last, so walking
        // backwards starts with the active one, which tiling places at the top.
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            const QRect g = (*it)->geometry();
            QCOMPARE(g.left(), 0);
            QCOMPARE(g.width(), area.width());
            QCOMPARE(g.top(), top);
            // A height that does not divide by three leaves odd pixels to share out, so each
            // window may be up to 2 off an exact third.
            QVERIFY(qAbs(g.height() - area.height() / 3) <= 2);
            // QRect::bottom() is top plus height minus 1, so the next window starts one below it.
            // With windows 100 high, top runs 0, 100, 200 and ends at 300, which the check after
            // the loop compares with the full height: no gaps and no overlap.
            top = g.bottom() + 1;
        }
        QCOMPARE(top, area.height());

        fixture.frame->cascadeAction->trigger();
        QVERIFY(windows.at(0)->geometry().topLeft() != windows.at(1)->geometry().topLeft());
    }

    void aboutMakesANewTopmostBoxEachTime()
    {
        fixture.frame->helpAction->trigger(); // does nothing
        fixture.frame->aboutAction->trigger();
        fixture.frame->aboutAction->trigger();
        // The boxes are children of the frame, so they can be found by type, and two triggers must
        // give two separate boxes.
        const auto boxes = fixture.frame->findChildren<AboutBox *>();
        QCOMPARE(boxes.size(), 2);
        const QPoint centre = boxes.first()->screen()->availableGeometry().center();
        for (AboutBox *box : boxes) {
            QVERIFY(box->isVisible());
            QVERIFY(!box->isModal());
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(box->windowTitle(), QStringLiteral("About"));
            // Halving odd widths and heights rounds, so the box may lie a few pixels off the exact
            // centre of the screen.
            QVERIFY((box->frameGeometry().center() - centre).manhattanLength() <= 4);
            QCOMPARE(box->productNameLabel->text(), QStringLiteral("Corvane HTML Editor"));
            QCOMPARE(box->versionLabel->text(), QStringLiteral("Version 1.00"));
        }
        QTest::mouseClick(boxes.first()->okButton, Qt::LeftButton);
        QVERIFY(!boxes.first()->isVisible());
        // OK hides the box but does not delete it, so the count stays at 2 and the box can still
        // be asked whether it is visible.
        QCOMPARE(fixture.frame->findChildren<AboutBox *>().size(), 2);
    }

    void speedBarHintsAndPlaces()
    {
        MainFrame *frame = fixture.frame;
        QCOMPARE(frame->speedPanel->toolTip(), QStringLiteral("Select one of the speed-buttons..."));
        QCOMPARE(frame->speedPanel->height(), 33);
        QCOMPARE(frame->openButton->toolTip(), QStringLiteral("Open existing file"));
        QCOMPARE(frame->newButton->toolTip(), QStringLiteral("Create new"));
        QCOMPARE(frame->wizardButton->toolTip(), QStringLiteral("Page Wizzard"));
        // The buttons overlap by one pixel: the first covers 0 to 34 and the second begins at 34,
        // the second ends at 68 and the third begins there. Changing one width means moving its
        // neighbours.
        QCOMPARE(frame->openButton->geometry(), QRect(0, 0, 35, 33));
        QCOMPARE(frame->newButton->geometry(), QRect(34, 0, 35, 33));
        QCOMPARE(frame->wizardButton->geometry(), QRect(68, 0, 36, 33));
        QCOMPARE(frame->windowTitle(), QStringLiteral("Corvane"));
    }

    void shortcutsReachTheActivePageOnly()
    {
        PageWindow *first = fixture.newPage();
        PageWindow *second = fixture.newPage();
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        // Both pages end up holding just "word", fully selected, so whichever page a shortcut
        // reaches shows it in its text.
        for (PageWindow *page : { first, second }) {
            page->editor()->selectAll();
            page->editor()->setSelText(QStringLiteral("word"));
            page->editor()->selectAll();
        }

        QTRY_VERIFY(second->editor()->hasFocus());
        QTest::keyClick(second->editor(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(second->editor()->text(), QStringLiteral("<B>word</B>"));
        // A command leaves the caret behind its fragment with nothing selected, so the text is
        // selected again before Center can wrap it.
        second->editor()->selectAll();
        QTest::keyClick(second->editor(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(second->editor()->text(), QStringLiteral("<center><B>word</B></center>"));
        QCOMPARE(first->editor()->text(), QStringLiteral("word"));

        fixture.frame->clientArea()->setActiveSubWindow(first->subWindow());
        QTRY_VERIFY(first->editor()->hasFocus());
        QTest::keyClick(first->editor(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(first->editor()->text(), QStringLiteral("<B>word</B>"));
        QCOMPARE(second->editor()->text(), QStringLiteral("<center><B>word</B></center>"));
    }

    // The keys of every desktop program reach the frame and the active page; the page's own keys
    // still win there.
    void usualKeys()
    {
        QTemporaryDir dir;
        MainFrame *frame = fixture.frame;
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // No page is open yet, so this key can be handled by the frame alone.
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fixture.pages().size(), 1);
        PageWindow *sub = fixture.active();
        QTRY_VERIFY(sub->editor()->hasFocus());
        QCOMPARE(commandsFor(sub)->saveAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(commandsFor(sub)->saveAsAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));

        ScriptedDialogs dialogs;
        const QString first = dir.filePath(QStringLiteral("first.htm"));
        // Answers are queued before the key is pressed. The page has no path yet, so a plain Save
        // must ask for a name, which uses this one up.
        dialogs.answerFile(first);
        QTest::keyClick(sub->editor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(readFile(first), sub->editor()->text().toLatin1());

        const QString second = dir.filePath(QStringLiteral("second.htm"));
        dialogs.answerFile(second);
        // The page has a path by now, yet Save as asks again, and the page then takes the new
        // path.
        QTest::keyClick(sub->editor(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.files.size(), 2);
        QCOMPARE(sub->pathName(), second);

        // An answer without a value stands for a cancelled dialog: Ctrl+O has to reach the frame's
        // Open from inside the editor, but no page is opened.
        dialogs.answerFile(std::nullopt);
        QTest::keyClick(sub->editor(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.files.size(), 3);
        QCOMPARE(dialogs.files.last().mode, FileDialogRequest::Open);

        // Markup keys and the text control's own copy, paste and cut keys.
        sub->editor()->setSelection(MainFrame::placeholderPosition(), 5); // "Enter"
        QTest::keyClick(sub->editor(), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Enter"));
        // Ctrl+P is Paragraph here: it replaces the selected "Enter" with "<p>" and leaves the
        // caret behind it. Pasting the copied word there gives "<p>Enter your text".
        QTest::keyClick(sub->editor(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(sub->editor(), Qt::Key_Insert, Qt::ShiftModifier);
        QVERIFY(sub->editor()->text().contains(QStringLiteral("<p>Enter your text")));
        sub->editor()->setSelection(MainFrame::placeholderPosition(), 3); // "<p>"
        // Cutting the three characters of "<p>" puts the text back as it was, with "Enter" again
        // at the start of its line.
        QTest::keyClick(sub->editor(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<p>"));
        QVERIFY(sub->editor()->text().contains(QStringLiteral("\r\nEnter your text")));

        // Ctrl+W and Ctrl+F4 close the page through its save question.
        for (const QKeyCombination key :
            { Qt::ControlModifier | Qt::Key_W, Qt::ControlModifier | Qt::Key_F4 }) {
            PageWindow *page = fixture.newPage();
            // QPointer turns null when the sub-window is deleted, so the test can see that the
            // page is really gone, not just hidden, without touching a dead pointer.
            QPointer<QMdiSubWindow> window = page->subWindow();
            QTRY_VERIFY(page->editor()->hasFocus());
            dialogs.answerMessage(QMessageBox::No);
            QTest::keyClick(page->editor(), key.key(), key.keyboardModifiers());
            QTRY_VERIFY(window.isNull());
        }

        QSignalSpy closed(frame, &MdiFrame::closed);
        dialogs.answerMessage(QMessageBox::No);
        // The page left is the first one, modified since its last save by the paste and the cut,
        // so Ctrl+Q asks once. No pending answer and one closed signal show that the question came
        // and the frame then closed.
        QTest::keyClick(fixture.active()->editor(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(closed.size(), 1);
    }

    void realFileDialogOpensAPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("real.HTM"));
        writeFile(path, "<p>from the real dialog</p>");
        for (const char *name : { "page.html", "pic.png", "photo.jpeg", "notes.txt" })
            writeFile(dir.filePath(QString::fromLatin1(name)), "x");

        // A failed QVERIFY inside the handler returns from the handler alone. This flag tells the
        // test whether the handler got to its end.
        bool answered = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("HTM-files (*.HTM *.HTML)"));
            // A failed check must not leave the dialog waiting for ever.
            const auto closeAnyway = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            // What the dialog lists under each filter, as the user sees it.
            dialog->setDirectory(dir.path());
            // "listView" and "fileNameEdit" are the object names Qt gives the parts of its own
            // file dialog; a native system dialog has no such children.
            const auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            QVERIFY(view);
            const auto listed = [view] {
                QStringList names;
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                    // The file system model can keep files that do not match the filter as
                    // disabled rows, so just the enabled rows count as offered.
                    if (index.flags() & Qt::ItemIsEnabled)
                        names << index.data().toString();
                }
                names.sort();
                return names;
            };
            // The folder is read in the background, so the list is polled until it settles. The
            // filter is in capitals but matches "page.html" as well, since it ignores case.
            QTRY_COMPARE(listed(), QStringList({ "page.html", "real.HTM" }));
            dialog->selectNameFilter(QStringLiteral("IMG-files (*.GIF *.JPG *.JPEG *.PNG)"));
            QTRY_COMPARE(listed(), QStringList({ "photo.jpeg", "pic.png" }));
            dialog->selectNameFilter(QStringLiteral("HTM-files (*.HTM *.HTML)"));
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QTest::keyClick(dialog, Qt::Key_Return);
            answered = true;
        });
        fixture.frame->openAction->trigger();
        QVERIFY(answered);
        QCOMPARE(fixture.active()->editor()->text(), QStringLiteral("<p>from the real dialog</p>"));
        QCOMPARE(fixture.active()->caption(), QStringLiteral("real.HTM"));
    }

    void realErrorBoxReportsAndTheApplicationGoesOn()
    {
        QTemporaryDir dir;
        QString text;
        QString title;
        // Two modal windows follow each other here: the file dialog, given the path of a file that
        // does not exist, and then the error box.
        whenModal([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                    ->setText(dir.filePath(QStringLiteral("gone.htm")));
                QTest::keyClick(dialog, Qt::Key_Return);
                // The second handler is set from inside the first, so it is in place before
                // openAction goes on and shows its error box.
                whenModal([&](QWidget *box) {
                    auto *message = qobject_cast<QMessageBox *>(box);
                    QVERIFY(message);
                    text = message->text();
                    title = message->windowTitle();
                    QCOMPARE(message->icon(), QMessageBox::Critical);
                    QCOMPARE(message->buttons().size(), 1);
                    message->buttons().first()->click();
                });
            }
        });
        fixture.frame->openAction->trigger();
        QCOMPARE(text, QStringLiteral("File not found."));
        QCOMPARE(title, QStringLiteral("Corvane"));
        // The failed open still leaves one page, and it has no path, so a later Save cannot write
        // to the missing file's name.
        QCOMPARE(fixture.pages().size(), 1);
        QVERIFY(fixture.active()->pathName().isEmpty());
    }

    // A page's name goes into the real save question as it is: a name that looks like a tag is
    // shown, not rendered.
    void realMessageBoxShowsNamesAsPlainText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("<b>bold.htm"));
        writeFile(path, "text");
        PageWindow *sub = fixture.newPage();
        sub->OpenFile(path);
        // The inserted text marks the page as modified; without it, closing would ask nothing and
        // the handler would have no box to read.
        sub->editor()->setSelText(QStringLiteral("more "));

        QString text;
        // Starting from true makes the test fail if the handler does not run.
        bool rendered = true;
        whenModal([&](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            QVERIFY(message);
            const QLabel *label = message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            text = label->text();
            // Rich text is rendered whatever it holds, and automatic text just when Qt takes it
            // for rich text, which a name with "<b>" in it may well be.
            rendered = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            // The escape button is the one that the Esc key stands for. Clicking it ends the box,
            // so the trigger below can return.
            message->escapeButton()->click();
        });
        commandsFor(sub)->closeAction->trigger();
        QCOMPARE(text, QStringLiteral("Save \"<b>bold.htm\"?"));
        QVERIFY(!rendered);
    }

private:
    FrameFixture fixture;
};

// The class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be included
// here, after the declaration.
CORVANE_TEST_MAIN(TestFrame)
#include "tst_frame.moc"

/*
 * Closes pages, the frame, the desktop session and the application while pages hold unsaved
 * changes, and checks who is asked, in which order, and what is left afterwards. ScriptedDialogs
 * holds the answers and must be filled before the action that asks; pending() at zero shows that
 * each queued answer was used, and messageTexts() shows the questions in order. Pages are asked
 * about from the most recently active one back, so the order of opening and activating decides
 * which answer meets which page. Session tests use FakeSessionEnd for the frame alone, or
 * RecordingPlatformSession behind Qt's own session manager for the whole path.
 */
#include "support/framefixture.h"
#include "support/modal.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include "platform/sessionend.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <private/qguiapplication_p.h>
#include <private/qsessionmanager_p.h>
#include <qpa/qplatformsessionmanager.h>

#include <utility>

namespace {

// Puts a platform side behind Qt's own session manager and returns the one it replaces. Qt exports no
// type information for its private classes, which the sanitizers' check of dynamic types would need.
#if defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
QPlatformSessionManager *
putBehind(QSessionManager *manager, QPlatformSessionManager *platform)
{
    // QObjectPrivate::get() returns the base type. The downcast holds because the private part of
    // a QSessionManager is a QSessionManagerPrivate.
    auto *d = static_cast<QSessionManagerPrivate *>(QObjectPrivate::get(manager));
    // Only the pointer is swapped, without passing on ownership: the caller must put the returned
    // one back before its own object goes out of scope.
    return std::exchange(d->platformSessionManager, platform);
}

} // namespace

// Closing document windows and the frame: the save question and what each answer does.
class TestSavePrompt : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup()
    {
        fixture.stop();
        // Waits, with events running, until no modal box is left, since one that lingered would
        // block the input of the next test.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void newPageAsksAsUntitled()
    {
        PageWindow *sub = fixture.newPage();
        // Turns null when the window is deleted, which is how the test learns that it closed. The
        // deletion may come after trigger() returns, hence the waiting check below.
        QPointer<QMdiSubWindow> window = sub->subWindow();
        ScriptedDialogs dialogs;
        // Nothing was typed, yet a question is expected: a new page counts as modified from the
        // start.
        dialogs.answerMessage(QMessageBox::No);
        commandsFor(sub)->closeAction->trigger();

        QCOMPARE(dialogs.messages.size(), 1);
        const MessageRequest &prompt = dialogs.messages.first();
        QCOMPARE(prompt.text, QStringLiteral("Save \"untitled\"?"));
        QCOMPARE(prompt.title, QStringLiteral("Confirm"));
        QCOMPARE(prompt.icon, QMessageBox::Question);
        QCOMPARE(prompt.buttons.size(), 3);
        QCOMPARE(prompt.buttons.at(0).first, QStringLiteral("&Yes"));
        QCOMPARE(prompt.buttons.at(1).first, QStringLiteral("&No"));
        QCOMPARE(prompt.buttons.at(2).first, QStringLiteral("&Cancel"));
        // Esc has to mean Cancel, the answer that loses nothing, and not No, which would drop the
        // text.
        QCOMPARE(prompt.escapeAnswer, QMessageBox::Cancel);
        // No closes without saving.
        QTRY_VERIFY(window.isNull());
        QVERIFY(fixture.pages().isEmpty());
    }

    // What each answer to the question does with a changed page that has its file.
    void answeringAChangedPage_data()
    {
        // The button travels as an int in the table and is cast back to a StandardButton where it
        // is queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << true << QByteArray("new old");
        QTest::newRow("No closes without writing") << int(QMessageBox::No) << true << QByteArray("old");
        QTest::newRow("Cancel keeps the page") << int(QMessageBox::Cancel) << false << QByteArray("old");
    }
    void answeringAChangedPage()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        PageWindow *sub = fixture.openPage(path);
        QPointer<QMdiSubWindow> window = sub->subWindow();
        // The cursor of a page just opened stands at the start, so typing "new " in front of "old"
        // gives "new old".
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));

        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::StandardButton(answer));
        commandsFor(sub)->closeAction->trigger();
        // An answer left over would mean that a question expected here never came.
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Save \"page.htm\"?") });
        if (closes) {
            QTRY_VERIFY(window.isNull());
        } else {
            QCOMPARE(fixture.pages(), QList<PageWindow *> { sub });
            QCOMPARE(sub->editor()->text(), QStringLiteral("new old"));
            QVERIFY(sub->editor()->Modified());
        }
        // Checked for all three answers: only Yes may have changed the file, and Cancel leaves the
        // new text in the editor alone.
        QCOMPARE(readFile(path), file);
    }

    // The real box: Esc and its close button back out; Yes is the button Enter presses.
    void realBoxBacksOutOnEscAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close button") << "close";
        QTest::newRow("Cancel") << "cancel";
    }
    void realBoxBacksOutOnEscAndClose()
    {
        QFETCH(QString, how);
        // No ScriptedDialogs in this test, so the program's real message box appears.
        PageWindow *sub = fixture.newPage();
        QTest::keyClicks(sub->editor(), QStringLiteral("keep me"));
        const QString before = sub->editor()->text();

        // Set inside the callback once the box is known to be a QMessageBox. A check that fails in
        // the lambda returns only from the lambda, so the outer test needs this flag to notice
        // that the box never came.
        bool asked = false;
        // Has to be set up before the action is triggered, because trigger() does not return until
        // the modal box has been answered.
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            asked = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
            QCOMPARE(box->text(), QStringLiteral("Save \"untitled\"?"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            // The order in which buttons() lists them is not what is tested here, so the captions
            // are sorted before they are compared.
            captions.sort();
            QCOMPARE(captions, QStringList({ "&Cancel", "&No", "&Yes" }));
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
            if (how == QLatin1String("esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (how == QLatin1String("close")) {
                // Closing a message box counts as pressing its escape button, so this must end
                // like Esc and Cancel.
                box->close();
            } else {
                for (QAbstractButton *b : box->buttons()) {
                    if (b->text() == QLatin1String("&Cancel"))
                        b->click();
                }
            }
        });
        commandsFor(sub)->closeAction->trigger();
        QVERIFY(asked);
        // All three ways out must leave the same state: the page still open, its text untouched
        // and still marked as modified.
        QCOMPARE(fixture.pages(), QList<PageWindow *> { sub });
        QCOMPARE(sub->editor()->text(), before);
        QVERIFY(sub->editor()->Modified());
    }

    void yesThenCancelledSaveKeepsTheWindow()
    {
        PageWindow *sub = fixture.newPage();
        QTest::keyClicks(sub->editor(), QStringLiteral("precious"));
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Yes);
        // The page has no file yet, so Yes leads to the file dialog. Cancelling that one must
        // count as not saved, or the window would close and lose the text.
        dialogs.answerFile(std::nullopt);
        // Closes the window itself instead of using the page's close command, so the question has
        // to come on this way too.
        sub->subWindow()->close(); // the window's close box
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(fixture.pages(), QList<PageWindow *> { sub });
        QVERIFY(sub->editor()->text().contains(QStringLiteral("precious")));
        QVERIFY(sub->editor()->Modified());
    }

    void unchangedPageClosesWithoutAQuestion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, QByteArray());
        PageWindow *sub = fixture.openPage(path);
        QPointer<QMdiSubWindow> window = sub->subWindow();
        ScriptedDialogs dialogs; // answers nothing: a question fails the test
        commandsFor(sub)->closeAction->trigger();
        QTRY_VERIFY(window.isNull());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void failedSaveInThePromptKeepsTheWindow()
    {
        QTemporaryDir dir;
        PageWindow *sub = fixture.newPage();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Yes);
        // None of these folders exist, so the save fails after the name was chosen and an error
        // box follows the question.
        dialogs.answerFile(dir.filePath(QStringLiteral("no/such/folder/page.htm")));
        dialogs.answerError();
        commandsFor(sub)->closeAction->trigger();
        QCOMPARE(dialogs.pending(), 0);
        // The last message is the error; the first was the question that Yes answered.
        QVERIFY(dialogs.messages.last().text.startsWith(QStringLiteral("Cannot create file ")));
        QCOMPARE(fixture.pages(), QList<PageWindow *> { sub });
        QVERIFY(sub->editor()->Modified());
    }

    void exitAsksEveryPageMostRecentFirst()
    {
        PageWindow *first = fixture.newPage();
        PageWindow *second = fixture.newPage();
        PageWindow *third = fixture.newPage();
        QTemporaryDir dir;
        // Gives each page a name of its own without a file on disk, so the questions can be told
        // apart. The pages still count as changed.
        first->openOrBindNewFile(dir.filePath(QStringLiteral("first")));
        second->openOrBindNewFile(dir.filePath(QStringLiteral("second")));
        third->openOrBindNewFile(dir.filePath(QStringLiteral("third")));
        // Opening leaves the order third, second, first. Activating the second page moves it to
        // the front, which gives second, third, first, the order expected below.
        fixture.frame->clientArea()->setActiveSubWindow(second->subWindow());

        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        ScriptedDialogs dialogs;
        for (int i = 0; i < 3; ++i)
            dialogs.answerMessage(QMessageBox::No);
        fixture.frame->exitAction->trigger();
        QCOMPARE(dialogs.messageTexts(),
            QStringList({ "Save \"second\"?", "Save \"third\"?", "Save \"first\"?" }));
        // One signal for the whole frame, after the last of the three pages was let go.
        QCOMPARE(closed.size(), 1);
    }

    // Cancel at the second of three changed pages ends the whole close: the first was saved, no
    // window closes, and the program goes on.
    void exitCancelledAtTheSecondPageKeepsEverything()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        QList<PageWindow *> pages;
        for (const char *name : { "one.htm", "two.htm", "three.htm" }) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            writeFile(path, "old");
            // Answers the file dialog that the Open command is about to show.
            dialogs.answerFile(path);
            fixture.frame->openAction->trigger();
            // The page just opened is the active one, so the list runs one, two, three while the
            // questions run the other way.
            pages << fixture.active();
            QTest::keyClicks(pages.last()->editor(), QStringLiteral("new "));
        }
        // Most recently active first: three, two, one.
        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        dialogs.answerMessage(QMessageBox::Yes);
        dialogs.answerMessage(QMessageBox::Cancel);
        fixture.frame->exitAction->trigger();

        // Two answers for three pages: a question about one.htm would have found none queued.
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.messageTexts(), QStringList({ "Save \"three.htm\"?", "Save \"two.htm\"?" }));
        QCOMPARE(closed.size(), 0);
        QVERIFY(fixture.frame->isVisible());
        QCOMPARE(fixture.pages().size(), 3);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("three.htm"))), QByteArray("new old"));
        // Yes saved three.htm before the Cancel came. That save stands, while the other two pages
        // remain changed and their files old.
        QVERIFY(!pages.at(2)->editor()->Modified());
        for (int i : { 0, 1 }) {
            QCOMPARE(pages.at(i)->editor()->text(), QStringLiteral("new old"));
            QVERIFY(pages.at(i)->editor()->Modified());
        }
        QCOMPARE(readFile(dir.filePath(QStringLiteral("one.htm"))), QByteArray("old"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("two.htm"))), QByteArray("old"));
    }

    void exitStopsAtAPageThatWasNotSaved()
    {
        PageWindow *first = fixture.newPage();
        PageWindow *second = fixture.newPage();
        Q_UNUSED(first);
        Q_UNUSED(second);
        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Yes);
        // Cancels the file dialog that Yes brings up for the second page, which has no file. This
        // must stop the close as Cancel itself would.
        dialogs.answerFile(std::nullopt);
        fixture.frame->close();
        QCOMPARE(dialogs.pending(), 0);
        // A single question: once the save was backed out of, the first page is no longer asked
        // about.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(closed.size(), 0);
        QVERIFY(fixture.frame->isVisible());
        QCOMPARE(fixture.pages().size(), 2);
    }

    // The desktop session about to end: each changed page is asked about as Exit asks, none closes,
    // and backing out of a question, or out of a save, keeps the session going.
    void sessionEndAsksAndClosesNothing_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("saved");
        // The first answer meets two.htm, the active page, and the second meets one.htm; that is
        // why two.htm is the file saved here.
        QTest::newRow("Yes, then No")
            << QList<int> { QMessageBox::Yes, QMessageBox::No } << false << QStringList { "two.htm" };
        QTest::newRow("No to both") << QList<int> { QMessageBox::No, QMessageBox::No } << false
                                    << QStringList {};
        QTest::newRow("Cancel at the first") << QList<int> { QMessageBox::Cancel } << true << QStringList {};
        // Cancelling the session does not undo the save already made for two.htm.
        QTest::newRow("Yes, then Cancel")
            << QList<int> { QMessageBox::Yes, QMessageBox::Cancel } << true << QStringList { "two.htm" };
    }
    void sessionEndAsksAndClosesNothing()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, saved);
        QTemporaryDir dir;
        const QList<PageWindow *> pages = openChangedPages(dir);
        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        ScriptedDialogs dialogs;
        for (int answer : answers)
            dialogs.answerMessage(QMessageBox::StandardButton(answer));
        FakeSessionEnd session;
        fixture.frame->answerSessionEnd(session);

        QCOMPARE(dialogs.pending(), 0);
        const QStringList questions { "Save \"two.htm\"?", "Save \"one.htm\"?" };
        // As many questions as answers: Cancel at the first page leaves only the one about
        // two.htm, two answers give both.
        QCOMPARE(dialogs.messageTexts(), questions.mid(0, answers.size()));
        QCOMPARE(session.cancelled, cancelled);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(fixture.pages().size(), 2);
        for (PageWindow *page : pages) {
            // The caption is also the name of the page's file in the folder, so it serves to look
            // up both the expected state and the bytes.
            const QString name = page->caption();
            QCOMPARE(page->editor()->text(), QStringLiteral("new old"));
            QCOMPARE(page->editor()->Modified(), !saved.contains(name));
            QCOMPARE(readFile(dir.filePath(name)),
                saved.contains(name) ? QByteArray("new old") : QByteArray("old"));
        }
    }

    // The desktop's request as Qt delivers it, through the adapter the program installs: Cancel reaches
    // the session manager, and a manager that lets nobody ask gets no question.
    void sessionManagerHearsTheAnswer_data()
    {
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("cancels");
        QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << 1;
        QTest::newRow("No") << true << int(QMessageBox::No) << 0;
        // An answer of 0 is no button: none is queued, so a question would find nothing to answer
        // it.
        QTest::newRow("asking not allowed") << false << 0 << 0;
    }
    void sessionManagerHearsTheAnswer()
    {
        QFETCH(bool, interaction);
        QFETCH(int, answer);
        QFETCH(int, cancels);
        QTemporaryDir dir;
        openChangedPages(dir);
        // Connects the frame to the application's session request. Without it commitData() below
        // would reach nobody.
        followSessionEnd(fixture.frame);
        ScriptedDialogs dialogs;
        // One answer is enough for Cancel, which ends the questions. No lets them go on to the
        // second changed page and so needs a second answer.
        if (answer)
            dialogs.answerMessage(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::No)
            dialogs.answerMessage(QMessageBox::No);

        // Qt's own manager, its platform side standing in for the desktop's.
        QSessionManager *manager = QGuiApplicationPrivate::instance()->session_manager;
        // Qt's manager has to exist before its platform side can be swapped.
        QVERIFY(manager);
        RecordingPlatformSession platform(interaction);
        // No check may stand between this swap and the one that undoes it: a failing check returns
        // from the function and would leave Qt holding a pointer to a local object that is gone.
        QPlatformSessionManager *previous = putBehind(manager, &platform);
        // The entry Qt uses when the desktop announces the end of the session. It sends the
        // application's commit request and returns after the questions were answered.
        QGuiApplicationPrivate::instance()->commitData();
        putBehind(manager, previous);

        QCOMPARE(dialogs.pending(), 0);
        // Comparing the number of calls, not just whether there was one, also shows that a single
        // Cancel is passed on once.
        QCOMPARE(platform.cancels, cancels);
        QCOMPARE(fixture.pages().size(), 2);
    }

    void sessionEndSaveBackedOutOfKeepsTheSession()
    {
        PageWindow *page = fixture.newPage();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Yes);
        dialogs.answerFile(std::nullopt);
        FakeSessionEnd session;
        fixture.frame->answerSessionEnd(session);
        QCOMPARE(dialogs.pending(), 0);
        // Yes alone does not let the session end: the page was never written, so backing out of
        // its file dialog has to cancel as well.
        QVERIFY(session.cancelled);
        QCOMPARE(fixture.pages(), QList<PageWindow *> { page });
        QVERIFY(page->editor()->Modified());
    }

    // Leave to ask makes the session manager wait for the program: it is asked for only with
    // changed work, and without it nothing is asked and nothing changes.
    void sessionEndWithNothingToAskOrNoLeave_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<int>("leaveAsked");
        // Leave would be granted here, and still it must not be asked for.
        QTest::newRow("no changed page") << false << true << 0;
        // Leave is asked for once and refused. The session is not cancelled for that, and the page
        // stays open and changed.
        QTest::newRow("a changed page, no leave to ask") << true << false << 1;
    }
    void sessionEndWithNothingToAskOrNoLeave()
    {
        QFETCH(bool, changed);
        QFETCH(bool, leave);
        QFETCH(int, leaveAsked);
        PageWindow *page = fixture.newPage();
        // A new page starts as modified, so the row without changes has to clear the flag
        // explicitly.
        page->editor()->setModified(changed);
        ScriptedDialogs dialogs;
        FakeSessionEnd session;
        session.interaction = leave;
        fixture.frame->answerSessionEnd(session);
        QCOMPARE(session.leaveAsked, leaveAsked);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!session.cancelled);
        QCOMPARE(fixture.pages(), QList<PageWindow *> { page });
        QCOMPARE(page->editor()->Modified(), changed);
    }

    // The quit that ends the session closes the frame without asking again about the pages the user
    // let go when the session asked, unless they changed since; a close of the user's own asks again.
    void quitAfterTheSessionAsked_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("changedSince");
        QTest::addColumn<bool>("askedAgainWithoutLeave");
        QTest::addColumn<QStringList>("asked");
        const QStringList both { "Save \"two.htm\"?", "Save \"one.htm\"?" };
        QTest::newRow("the quit") << true << false << false << QStringList {};
        // Only one.htm is typed into after the session asked, so the answer given for two.htm
        // still holds.
        QTest::newRow("the quit, a page changed since")
            << true << true << false << QStringList { "Save \"one.htm\"?" };
        // A later session end that could not ask makes the earlier answers void: both pages are
        // asked about again.
        QTest::newRow("the quit after a later session that could not ask") << true << false << true << both;
        // The answers were given to the session, so closing the frame by hand may not rely on
        // them.
        QTest::newRow("the user's own close") << false << false << false << both;
    }
    void quitAfterTheSessionAsked()
    {
        QFETCH(bool, quit);
        QFETCH(bool, changedSince);
        QFETCH(bool, askedAgainWithoutLeave);
        QFETCH(QStringList, asked);
        QTemporaryDir dir;
        const QList<PageWindow *> pages = openChangedPages(dir);
        ScriptedDialogs dialogs;
        // Two answers for the session's own questions, two.htm and then one.htm. Those for the
        // close are queued further down.
        dialogs.answerMessage(QMessageBox::No);
        dialogs.answerMessage(QMessageBox::No);
        FakeSessionEnd session;
        fixture.frame->answerSessionEnd(session);
        QVERIFY(!session.cancelled);
        // pages.first() is one.htm, the page named in the row's expected question.
        if (changedSince)
            QTest::keyClicks(pages.first()->editor(), QStringLiteral("more "));
        if (askedAgainWithoutLeave) {
            FakeSessionEnd later;
            // Refuses leave, so this second request shows no question and uses no answer.
            later.interaction = false;
            fixture.frame->answerSessionEnd(later);
        }

        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        for (qsizetype i = 0; i < asked.size(); ++i)
            dialogs.answerMessage(QMessageBox::No);
        // Two ways to close the same frame. Both must report success, since every question that
        // comes up is answered with No.
        QVERIFY(quit ? fixture.frame->closeAsTheApplicationQuits() : fixture.frame->close());
        QCOMPARE(dialogs.pending(), 0);
        // The first two texts belong to the session's questions; what follows was asked by the
        // close.
        QCOMPARE(dialogs.messageTexts().mid(2), asked);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("one.htm"))), QByteArray("old"));
    }

    // The application asked to quit goes through the frame's close: Cancel keeps the frame, its
    // page and the program.
    void quitBackedOutOfKeepsEverything()
    {
        PageWindow *page = fixture.newPage();
        QTest::keyClicks(page->editor(), QStringLiteral("new"));
        const QString text = page->editor()->text();
        QSignalSpy closed(fixture.frame, &MdiFrame::closed);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Cancel);
        // Sent as an event instead of calling quit(), so that the test can read afterwards whether
        // it was accepted.
        QEvent quit(QEvent::Quit);
        QVERIFY(QCoreApplication::sendEvent(qApp, &quit));
        // An event starts out accepted, so this shows that the frame's refusal to close reached
        // the application.
        QVERIFY(!quit.isAccepted());
        QCOMPARE(dialogs.messageTexts(), QStringList { "Save \"untitled\"?" });
        QCOMPARE(closed.size(), 0);
        QVERIFY(fixture.frame->isVisible());
        // The page must be the very same window, not one opened anew.
        QCOMPARE(fixture.pages(), QList<PageWindow *> { page });
        QCOMPARE(page->editor()->text(), text);
        QVERIFY(page->editor()->Modified());
    }

private:
    // one.htm and two.htm, each "old" on disk and "new old" in its window; two.htm is the active one.
    QList<PageWindow *> openChangedPages(const QTemporaryDir &dir)
    {
        QList<PageWindow *> pages;
        for (const char *name : { "one.htm", "two.htm" }) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            writeFile(path, "old");
            pages << fixture.openPage(path);
            // Typed right after opening, while this page is the last in the list. It leaves the
            // page modified and the file as it was.
            QTest::keyClicks(pages.last()->editor(), QStringLiteral("new "));
        }
        // In the order of opening, so one.htm is first and two.htm last; the questions come in
        // reverse.
        return pages;
    }

    // What Qt's session manager asks of the desktop's, answered and recorded.
    struct RecordingPlatformSession : QPlatformSessionManager
    {
        explicit RecordingPlatformSession(bool interaction)
            : QPlatformSessionManager(QString(), QString())
            , interaction(interaction)
        {
        }
        bool allowsInteraction() override { return interaction; }
        // Counts the calls instead of ending anything, so the test program goes on running.
        void cancel() override { ++cancels; }
        bool interaction;
        int cancels = 0;
    };

    // Stands in for the desktop's session manager.
    struct FakeSessionEnd : SessionEnd
    {
        // Leave is granted unless a test sets this to false before handing the object to the
        // frame.
        bool interaction = true;
        int leaveAsked = 0;
        bool cancelled = false;
        bool allowsInteraction() override
        {
            // Counted even when leave is refused, because a request for leave is itself something
            // the tests limit.
            ++leaveAsked;
            return interaction;
        }
        // Only noted here; the tests compare it with what the answers should lead to.
        void cancel() override { cancelled = true; }
    };

    // A single object for all tests, started by init and stopped by cleanup, so pointers to its
    // frame or pages must not be kept from one test to the next.
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestSavePrompt)
#include "tst_saveprompt.moc"

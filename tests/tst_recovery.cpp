/*
 * Drives a frame through the life of a recovery copy: typing makes one, saving, closing or undoing
 * removes it, and copies planted under another owner's name are offered in a box. The helpers in
 * front read the folder of copies from disk, so most checks look at files and bytes rather than at
 * the frame's own state. A test opens or plants something, scripts the answers to the dialogs it
 * expects, triggers the action and then looks at the result. Answers have to be scripted before
 * the action. Where the frame may act a little later, the check polls with the QTRY macros instead
 * of looking once.
 */
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/typing.h"

#include "app/pagepreview.h"
#include "app/pagerecovery.h"
#include "app/recoverybox.h"
#include "app/reloadonchange.h"
#include "document/recoverywatch.h"
#include "pageformat/pagerules.h"
#include "pageformat/recoverycopies.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// init() deletes this folder with everything in it before each test, so nothing that has to
// outlive a test can be kept here.
QString folder()
{
    return Recovery::defaultFolder();
}

QStringList copyFiles()
{
    // A folder that does not exist gives an empty list, so callers can ask for the files before
    // the first copy has been written.
    QStringList files;
    for (const QString &name : QDir(folder()).entryList({ QStringLiteral("*.copy") }, QDir::Files))
        files << QDir(folder()).filePath(name);
    return files;
}

// Gives nullopt when there is no copy, when there are several, and when the one file does not
// parse. That lets a test poll it until a single whole copy is on the disk.
std::optional<Recovery::Copy> onlyCopy()
{
    const QStringList files = copyFiles();
    if (files.size() != 1)
        return std::nullopt;
    return Recovery::parse(readFile(files.first()));
}

// A copy left by a frame that is no longer running: its lock file is not there, or not held.
QString plantOrphan(const Recovery::Copy &copy, const QString &owner = QStringLiteral("4242.dead"))
{
    // init() has removed the folder, so it has to be made again before a file can be put there.
    QDir().mkpath(folder());
    // The owner becomes the front of the file name: the default gives "4242.dead-1.copy". Two
    // orphans in one test need different owners, or the second would overwrite the first.
    const QString file = QDir(folder()).filePath(owner + QStringLiteral("-1.copy"));
    writeFile(file, Recovery::serialize(copy));
    return file;
}

int modeOf(const QString &path)
{
    struct stat st = {};
    // The mask drops the file type bits and keeps the permissions: a plain file with st_mode
    // 0100600 gives 0600. A failed stat gives -1, which equals no real mode, so the comparison
    // fails instead of passing by chance.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Recovery copies of changed pages, the start-up box that offers those a dead frame left, the reload
// question, and settings written when they change.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Emptied before the frame starts, so that copies from the previous test are neither
        // offered nor counted in this one.
        QDir(folder()).removeRecursively();
        QVERIFY(fixture.start());
    }
    void cleanup()
    {
        fixture.stop();
        // Qt Test runs cleanup() after a failed test too, so a stored "off" does not reach the
        // next test, which counts on copies being made by default.
        QSettings().remove(QStringLiteral("Options/RecoveryCopies"));
    }

    void copyFileReadsBackOnlyWhole_data()
    {
        QTest::addColumn<int>("cut"); // bytes taken off the end; negative: added
        QTest::addColumn<bool>("reads");
        QTest::newRow("whole") << 0 << true;
        QTest::newRow("last byte missing") << 1 << false;
        QTest::newRow("a byte too many") << -1 << false;
        QTest::newRow("only the header") << 9 << false;
    }
    void copyFileReadsBackOnlyWhole()
    {
        QFETCH(int, cut);
        QFETCH(bool, reads);
        Recovery::Copy copy;
        // The colon, the space and the line break in the name could be taken for the end of a
        // field or a line if the path were written without care.
        copy.path = QStringLiteral("/folder with: colon/page\n.htm");
        copy.encoding = Encoding::utf8(true);
        copy.caret = 7;
        // The odd 123 milliseconds show that the time comes back in full and is not rounded to
        // seconds.
        copy.changed = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        copy.version = PageFile::FileVersion::absent();
        // Mixes CR LF with bare LF and starts with a byte order mark, so any tidying of line
        // breaks or of the mark on the way out or in would show in the comparison below.
        copy.bytes = "\xEF\xBB\xBFline\r\n\r\n\n\nlast";
        QByteArray file = Recovery::serialize(copy);
        if (cut >= 0)
            file.chop(cut);
        else
            file += 'x';
        const std::optional<Recovery::Copy> read = Recovery::parse(file);
        QCOMPARE(bool(read), reads);
        // For a file that must be refused there is nothing more to compare, and reading through
        // the empty optional would be undefined.
        if (!read)
            return;
        QCOMPARE(read->path, copy.path);
        QCOMPARE(read->encoding, copy.encoding);
        QCOMPARE(read->caret, 7);
        QCOMPARE(read->changed, copy.changed);
        // An absent file is a known state of its own: known is true and existed is false, which
        // differs from not knowing the version.
        QVERIFY(read->version.known && !read->version.existed);
        QCOMPARE(read->bytes, copy.bytes);
    }

    void copyHoldsWhatThePageWouldSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "\xEF\xBB\xBF<p>one</p>\r\ntwo");
        PageWindow *page = fixture.openPage(path);
        QCOMPARE(page->editor()->encoding(), Encoding::utf8(true));
        // The caret goes to the end first. Without this the typed text would land in front of the
        // page's text, as it does in the tests that type straight after opening.
        page->editor()->setSelStart(page->editor()->textLength());
        typeText(page->editor(), QStringLiteral("Ω"));
        QTest::keyClick(page->editor(), Qt::Key_Return);
        QTest::keyClicks(page->editor(), QStringLiteral("x"));

        QTRY_VERIFY(onlyCopy());
        const Recovery::Copy copy = *onlyCopy();
        QCOMPARE(copy.path, path);
        QCOMPARE(copy.encoding, Encoding::utf8(true));
        // The file's own bytes come first, with mark and CR LF. Then Ω as the two UTF-8 bytes CE
        // A9, Return as CR LF like the break already in the file, and the x.
        QCOMPARE(copy.bytes, QByteArray("\xEF\xBB\xBF<p>one</p>\r\ntwo\xCE\xA9\r\nx"));
        QCOMPARE(copy.caret, page->editor()->SelStart());
        QVERIFY(copy.version.known);
        // Copies hold the text of the user's pages, so the file and its folder are open to the
        // owner alone.
        QCOMPARE(modeOf(copyFiles().first()), 0600);
        QCOMPARE(modeOf(folder()), 0700);

        // A later change replaces it: still one copy, now with the new text.
        QTest::keyClicks(page->editor(), QStringLiteral("yz"));
        QTRY_VERIFY(onlyCopy() && onlyCopy()->bytes.endsWith("xyz"));
    }

    // A page keeps its file's line break in its copy too, byte for byte as Save then writes it.
    void copyKeepsThePagesLineBreak_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    void copyKeepsThePagesLineBreak()
    {
        QFETCH(QByteArray, lineBreak);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // E9 followed by "<" and a lone 80 are not valid UTF-8, so the page has to be kept in a
        // one-byte encoding for these bytes to come back as they were.
        writeFile(path, "<p>caf\xE9</p>" + lineBreak + "\x80");
        PageWindow *page = fixture.openPage(path);
        page->editor()->setSelStart(page->editor()->textLength());
        QTest::keyClick(page->editor(), Qt::Key_Return);
        QTest::keyClicks(page->editor(), QStringLiteral("x"));

        // For the CR row this is the first line, CR, the byte 80, CR and x: the break made by
        // Return is the one found in the file.
        const QByteArray expected = "<p>caf\xE9</p>" + lineBreak + "\x80" + lineBreak + "x";
        QTRY_VERIFY(onlyCopy());
        QCOMPARE(onlyCopy()->bytes, expected);
        // The copy and the saved file are held against the same expected bytes, which ties what
        // recovery would bring back to what Save writes.
        fixture.frame->saveAction->trigger();
        QCOMPARE(readFile(path), expected);
    }

    void untitledPageCopyHasNoName()
    {
        PageWindow *page = fixture.newPage();
        QTest::keyClicks(page->editor(), QStringLiteral("draft"));
        QTRY_VERIFY(onlyCopy());
        QVERIFY(onlyCopy()->path.isEmpty());
        QCOMPARE(onlyCopy()->encoding, Encoding::windows1252());
        // A new page already has text and the caret stands before it, so the typed word runs
        // straight into "Enter your text here...".
        QVERIFY(onlyCopy()->bytes.contains("draftEnter your text here..."));
    }

    void copyGoesWhenThePageNoLongerNeedsIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << "save";
        QTest::newRow("closed with No") << "no";
        QTest::newRow("undone to the saved text") << "undo";
    }
    void copyGoesWhenThePageNoLongerNeedsIt()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<b>old</b>");
        PageWindow *page = fixture.openPage(path);
        QTest::keyClicks(page->editor(), QStringLiteral("new"));
        // Waits until the copy exists. Otherwise the check for an empty folder at the end could
        // pass because no copy had been written yet.
        QTRY_COMPARE(copyFiles().size(), 1);

        ScriptedDialogs dialogs;
        if (how == QLatin1String("save")) {
            commandsFor(page)->saveAction->trigger();
            QCOMPARE(readFile(path), QByteArray("new<b>old</b>"));
        } else if (how == QLatin1String("no")) {
            // The question comes up while the close action runs, so the answer has to be waiting
            // before the trigger.
            dialogs.answerMessage(QMessageBox::No);
            commandsFor(page)->closeAction->trigger();
            QTRY_VERIFY(fixture.pages().isEmpty());
        } else {
            // Undoes until the page counts as unchanged, so the test does not depend on whether
            // the three letters are one undo step or three.
            while (page->editor()->Modified())
                QTest::keyClick(page->editor(), Qt::Key_Z, Qt::ControlModifier);
        }
        QTRY_VERIFY(copyFiles().isEmpty());
    }

    void turningCopiesOffRemovesThemAndIsRemembered()
    {
        PageWindow *page = fixture.newPage();
        QTest::keyClicks(page->editor(), QStringLiteral("draft"));
        QTRY_COMPARE(copyFiles().size(), 1);
        QVERIFY(commandsFor(page)->recoveryCopiesAction->isChecked());
        commandsFor(page)->recoveryCopiesAction->trigger();
        // Checked at once, without polling: the copies must be gone by the time the action
        // returns.
        QVERIFY(copyFiles().isEmpty());
        // Nothing watches the page now, so typing writes no copy.
        QTest::keyClicks(page->editor(), QStringLiteral("more"));
        // Looking at the folder straight after typing proves little, as a copy might still be on
        // its way. That no watch is left on the page shows that none will come.
        QVERIFY(page->findChildren<RecoveryWatch *>().isEmpty());
        QVERIFY(copyFiles().isEmpty());

        // A stop and a new start make the frame take the choice from the settings, not from its
        // own memory.
        fixture.stop();
        QVERIFY(fixture.start());
        QVERIFY(!fixture.frame->recoveryCopiesAction->isChecked());
        PageWindow *again = fixture.newPage();
        // The page was opened while copies were off, so this also shows that turning them on
        // reaches pages already open.
        commandsFor(again)->recoveryCopiesAction->trigger();
        QTest::keyClicks(again->editor(), QStringLiteral("on"));
        QTRY_COMPARE(copyFiles().size(), 1);
    }

    // Start-up reads the choice and follows it, and leaves the settings file as it was: rewriting it
    // with what was just read would cost every start a write.
    void startFollowsTheChoiceWithoutWritingIt_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void startFollowsTheChoiceWithoutWritingIt()
    {
        QFETCH(bool, on);
        // Stops the frame that init() started, so that the next start is the one that meets the
        // value stored here.
        fixture.stop();
        QString settingsFile;
        {
            // sync() and the end of this scope make sure the value is in the file before the first
            // stat. A write still pending could change the file later and be blamed on the start.
            QSettings settings;
            settings.setValue(QStringLiteral("Options/RecoveryCopies"), on);
            settings.sync();
            settingsFile = settings.fileName();
        }
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(settingsFile).constData(), &before), 0);
        QVERIFY(fixture.start());
        QCOMPARE(fixture.frame->recoveryCopiesAction->isChecked(), on);
        PageWindow *page = fixture.newPage();
        QTest::keyClicks(page->editor(), QStringLiteral("draft"));
        if (on)
            QTRY_COMPARE(copyFiles().size(), 1);
        else
            QVERIFY(page->findChildren<RecoveryWatch *>().isEmpty());
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(settingsFile).constData(), &after), 0);
        // Saved settings go to a new file put in the old one's place.
        QCOMPARE(after.st_ino, before.st_ino);
        // The inode number alone would miss a file rewritten in place, which keeps its inode. The
        // change time shows that case.
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }

    void runningFrameKeepsItsCopies()
    {
        PageWindow *page = fixture.newPage();
        QTest::keyClicks(page->editor(), QStringLiteral("mine"));
        QTRY_COMPARE(copyFiles().size(), 1);
        // Another frame starting meanwhile finds nothing to offer: an unscripted box fails the test.
        MainFrame other;
        ScriptedDialogs dialogs;
        other.pageRecovery->offerLeftCopies();
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(copyFiles().size(), 1);
    }

    void boxListsWhatWasLeft()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.htm"));
        writeFile(path, "<html>\r\n<body>\r\nsame\r\n");
        Recovery::Copy named;
        named.path = path;
        named.encoding = Encoding::windows1252();
        // A minute older than the untitled copy below and with the lower owner name, so both time
        // and file name put this one first in the list the test expects.
        named.changed = QDateTime::currentDateTimeUtc().addSecs(-60);
        named.bytes = "<html>\r\n<body>\r\nchanged here\r\n";
        plantOrphan(named, QStringLiteral("1.a"));
        Recovery::Copy untitled = named;
        untitled.path.clear();
        untitled.changed = QDateTime::currentDateTimeUtc();
        untitled.bytes = "first line";
        plantOrphan(untitled, QStringLiteral("2.b"));

        ScriptedDialogs dialogs;
        QList<RecoveryRequest> asked;
        dialogs.record(asked);
        // Leaves the request as it came, which stands for closing the box without choosing.
        dialogs.answer<RecoveryRequest>([](RecoveryRequest &) {});
        fixture.frame->pageRecovery->offerLeftCopies();
        QCOMPARE(asked.size(), 1);
        const QList<RecoveryRequest::Entry> &entries = asked.first().entries;
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].name, QStringLiteral("kept.htm"));
        QCOMPARE(entries[0].folder, QFileInfo(path).absolutePath());
        QCOMPARE(entries[0].firstChangedLine, QStringLiteral("line 3: changed here"));
        QVERIFY(!entries[0].changed.isEmpty());
        QCOMPARE(entries[1].name, QStringLiteral("untitled"));
        QVERIFY(entries[1].folder.isEmpty());
        // Without a path there is no file to compare with, so the copy's first line counts as the
        // first changed one.
        QCOMPARE(entries[1].firstChangedLine, QStringLiteral("line 1: first line"));
        // Closed: both kept for the next start, and no page opened.
        QCOMPARE(copyFiles().size(), 2);
        QVERIFY(fixture.pages().isEmpty());
    }

    void boxAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("pageOpens");
        QTest::addColumn<bool>("oldCopyLeft");
        QTest::newRow("recover") << int(RecoveryRequest::Recover) << true << true << false;
        // Unchecked does not mean discarded: the copy is not opened, and its file stays for a
        // later start.
        QTest::newRow("recover, unchecked") << int(RecoveryRequest::Recover) << false << false << true;
        QTest::newRow("discard") << int(RecoveryRequest::Discard) << true << false << false;
        QTest::newRow("closed") << int(RecoveryRequest::Keep) << true << false << true;
    }
    void boxAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, checked);
        QFETCH(bool, pageOpens);
        QFETCH(bool, oldCopyLeft);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "on disk");
        // Loaded just for its version, so that the planted copy claims to come from the file as it
        // is on the disk now. The later write to that file then counts as a change by another
        // program.
        const PageFile::Loaded read = PageFile::load(path, PageRules::limits());
        Recovery::Copy copy;
        copy.path = path;
        copy.encoding = Encoding::utf8();
        copy.caret = 3;
        copy.changed = QDateTime::currentDateTimeUtc();
        copy.version = read.version;
        copy.bytes = "typed \xCE\xA9\r\nline";
        const QString old = plantOrphan(copy);

        ScriptedDialogs dialogs;
        dialogs.answer<RecoveryRequest>([&](RecoveryRequest &box) {
            box.answer = RecoveryRequest::Answer(answer);
            // One flag for each copy offered, and a single one was planted.
            box.checked = { checked };
        });
        fixture.frame->pageRecovery->offerLeftCopies();
        QCOMPARE(QFileInfo::exists(old), oldCopyLeft);
        QCOMPARE(fixture.pages().size(), pageOpens ? 1 : 0);
        if (!pageOpens) {
            // Counts the whole folder, so a new copy written by mistake beside the old one, or
            // after a discard, would be noticed too.
            QCOMPARE(copyFiles().size(), oldCopyLeft ? 1 : 0);
            return;
        }
        PageWindow *page = fixture.pages().first();
        QCOMPARE(page->editor()->text(), QStringLiteral("typed Ω\r\nline"));
        QCOMPARE(page->editor()->encoding(), Encoding::utf8());
        QCOMPARE(page->editor()->SelStart(), 3);
        // The recovered text is not what the file holds, so the page must count as changed, or it
        // could be closed without a question and the text lost.
        QVERIFY(page->editor()->Modified());
        QCOMPARE(page->pathName(), path);
        QCOMPARE(page->caption(), QStringLiteral("page.htm"));
        QVERIFY(page->isWindowModified());
        // Its own copy is on the disk before the old one went.
        QCOMPARE(copyFiles().size(), 1);
        QCOMPARE(onlyCopy()->bytes, copy.bytes);

        // The file on disk was changed since the copy was made: Save asks, as for any page.
        writeFile(path, "changed by another program");
        // The first answer, No, must leave the other program's text in the file. The second Save
        // must ask again, and its Yes puts the recovered bytes there and lets the copy go.
        dialogs.answerMessage(QMessageBox::No);
        commandsFor(page)->saveAction->trigger();
        QCOMPARE(dialogs.messageTexts().last(),
            QStringLiteral(
                "The file page.htm was changed by another program since it was opened. Overwrite it?"));
        QCOMPARE(readFile(path), QByteArray("changed by another program"));
        dialogs.answerMessage(QMessageBox::Yes);
        commandsFor(page)->saveAction->trigger();
        QCOMPARE(readFile(path), QByteArray("typed \xCE\xA9\r\nline"));
        QTRY_VERIFY(copyFiles().isEmpty());
    }

    void reloadQuestion_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::newRow("unchanged page, Yes") << false << int(QMessageBox::Yes);
        QTest::newRow("unchanged page, No") << false << int(QMessageBox::No);
        QTest::newRow("changed page, Yes") << true << int(QMessageBox::Yes);
        QTest::newRow("changed page, No") << true << int(QMessageBox::No);
    }
    void reloadQuestion()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "first");
        PageWindow *page = fixture.openPage(path);
        if (typed)
            QTest::keyClicks(page->editor(), QStringLiteral("mine "));
        ScriptedDialogs dialogs;
        // Nothing changed on disk: nothing asked.
        fixture.frame->reloadOnChange->checkPages();
        QVERIFY(dialogs.asked.isEmpty());

        // The length changes along with the text, from 5 bytes to 14, so the two versions differ
        // in more than their time.
        writeFile(path, "second version");
        dialogs.answerMessage(QMessageBox::StandardButton(answer));
        fixture.frame->reloadOnChange->checkPages();
        QCOMPARE(dialogs.messages.size(), 1);
        QString expected = QStringLiteral("The file page.htm was changed by another program. Reload it?");
        if (typed)
            expected += QStringLiteral(" Your changes to the page will be lost.");
        QCOMPARE(dialogs.messages.first().text, expected);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(page->editor()->text(), QStringLiteral("second version"));
            QVERIFY(!page->editor()->Modified());
            // Read as Open reads it: Save now overwrites without a question.
            commandsFor(page)->saveAction->trigger();
            QCOMPARE(dialogs.messages.size(), 1);
            return;
        }
        // After No the page keeps its text. The typed "mine " went in at the start, which gives
        // "mine first".
        QCOMPARE(page->editor()->text(), typed ? QStringLiteral("mine first") : QStringLiteral("first"));
        // Asked no more until the file changes again.
        fixture.frame->reloadOnChange->checkPages();
        QCOMPARE(dialogs.messages.size(), 1);
        writeFile(path, "third");
        dialogs.answerMessage(QMessageBox::No);
        fixture.frame->reloadOnChange->checkPages();
        // A No holds for the version it was given for, so the next write to the file brings the
        // question back: two messages in all.
        QCOMPARE(dialogs.messages.size(), 2);
    }

    void reloadAskedWhenTheFrameIsActiveAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "first");
        PageWindow *page = fixture.openPage(path);
        // A second window takes the activation away, so that the frame can become active again.
        // This test does not call checkPages() itself: the return to the frame has to set off the
        // question.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        writeFile(path, "second version");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Yes);
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        QTRY_COMPARE(page->editor()->text(), QStringLiteral("second version"));
    }

    void removedFileIsSaidOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "first");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(QFile::remove(path));
        ScriptedDialogs dialogs;
        // One answer for two checks, and the whole list of messages is compared below, so a second
        // message about the same missing file would fail the test.
        dialogs.answerMessage(QMessageBox::Ok);
        fixture.frame->reloadOnChange->checkPages();
        fixture.frame->reloadOnChange->checkPages();
        QCOMPARE(dialogs.messageTexts(),
            QStringList({ "The file page.htm was removed by another program. The page keeps its text; Save "
                          "writes it again." }));
        QCOMPARE(page->editor()->text(), QStringLiteral("first"));
    }

    void previewStateWrittenWhenItChanges()
    {
        PageWindow *page = fixture.newPage();
        QVERIFY(!QSettings().value(QStringLiteral("preview/shown"), false).toBool());
        commandsFor(page)->previewAction->trigger();
        QTRY_VERIFY(QSettings().value(QStringLiteral("preview/shown"), false).toBool());
        // The stored width is compared with the dock's present one and polled, so the check does
        // not rely on a fixed size or on the moment of writing.
        QTRY_COMPARE(
            QSettings().value(QStringLiteral("preview/width")).toInt(), fixture.frame->previewDock->width());
        commandsFor(page)->previewAction->trigger();
        // The default is true here and false above, each the opposite of what is expected. A
        // missing key therefore cannot pass for a written one.
        QTRY_VERIFY(!QSettings().value(QStringLiteral("preview/shown"), true).toBool());
    }

private:
    // One fixture serves the whole class. init() starts it and cleanup() stops it, and tests about
    // stored choices stop and start it once more in between.
    FrameFixture fixture;
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included at the end, after the class.
CORVANE_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"

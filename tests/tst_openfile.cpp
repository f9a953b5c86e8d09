/*
 * Drives the frame's Open command end to end and checks the page window that comes out of it:
 * text, caption, path, modified state and any refusal. Each test writes its files into a temporary
 * directory, queues answers in ScriptedDialogs, triggers an action, then inspects the window or
 * the bytes on disk. Answers have to be queued before the trigger, since the dialogs are asked for
 * while it runs. Later tests go on to Save, Save as and Close, to show that a loaded page writes
 * back what was read and a refused one cannot overwrite its file.
 */
#include "document/pagetoobigbox.h"
#include "support/framefixture.h"
#include "support/nonregularfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/stat.h>

namespace {

// Returns 253 distinct bytes: 1 to 255 without CR and LF. NUL is left out because a file holding
// it is refused, and the breaks because lone ones would mix with the CR LF of the round-trip test
// and be rewritten as one kind.
QByteArray everyStorableByte()
{
    QByteArray bytes;
    // The counter is an int because an unsigned char could never exceed 0xFF, and the loop would
    // not end.
    for (int b = 1; b <= 0xFF; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    return bytes;
}

} // namespace

// Loading page files through the frame's Open command: what the new window holds and is called.
class TestOpenFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so every row starts with no pages of an earlier
    // one; the page counts below depend on that. If the start fails, Qt Test skips the test
    // itself.
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    // Rows stream their values in the order of these columns. An empty error means no message box
    // is expected, and tooBig stands for the separate PageTooBigBox, so no row sets both.
    void loadCases_data()
    {
        QTest::addColumn<QString>("kind"); // file, missing, directory, or a special file
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text"); // what the window holds
        QTest::addColumn<QString>("error"); // the error box, if any
        QTest::addColumn<bool>("tooBig");

        const QString none;
        QTest::newRow("empty") << "file" << QByteArray() << "" << none << false;
        // The page keeps its file's line breaks; one that mixes them takes the one it uses most.
        QTest::newRow("CR only") << "file" << QByteArray("a\rb\r") << "a\rb\r" << none << false;
        QTest::newRow("LF only") << "file" << QByteArray("a\nb") << "a\nb" << none << false;
        // Read in order the breaks are CR LF, CR, LF, LF, CR: two LF, two CR and one CR LF. The
        // tie goes to LF, and the closing "\n\r" counts as two breaks, which gives five in the
        // text.
        QTest::newRow("mixed") << "file" << QByteArray("a\r\nb\rc\nd\n\r") << "a\nb\nc\nd\n\n"
                               << none << false;
        // The sizes step over both limits: 32758 bytes still load, 32759 to 32768 bring the error
        // message, and from 32769 the PageTooBigBox takes its place.
        QTest::newRow("32758 bytes") << "file" << QByteArray(32758, 'x') << QString(32758, QLatin1Char('x'))
                                     << none << false;
        QTest::newRow("32759 bytes") << "file" << QByteArray(32759, 'x') << ""
                                     << "Text greater than 32K." << false;
        QTest::newRow("32768 bytes") << "file" << QByteArray(32768, 'x') << ""
                                     << "Text greater than 32K." << false;
        QTest::newRow("32769 bytes") << "file" << QByteArray(32769, 'x') << "" << none << true;
        // A line break counts as the bytes it writes.
        QTest::newRow("LF breaks, a byte each")
            << "file" << QByteArray(32000, 'x') + QByteArray(700, '\n')
            << QString(32000, QLatin1Char('x')) + QString(700, QLatin1Char('\n')) << none << false;
        // 32000 + 380 * 2 = 32760 bytes, two over the limit. Counted as one each, the breaks would
        // give 32380 and the page would wrongly fit.
        QTest::newRow("CR LF breaks past capacity")
            << "file" << QByteArray(32000, 'x') + QByteArray("\r\n").repeated(380) << ""
            << "Text greater than 32K." << false;
        // The explicit length 5 is needed: without it QByteArray would stop at the NUL and hold
        // just "ab".
        QTest::newRow("NUL byte") << "file" << QByteArray("ab\0cd", 5) << ""
                                  << "File contains NUL characters." << false;
        QTest::newRow("missing") << "missing" << QByteArray() << ""
                                 << "File not found." << false;
        QTest::newRow("directory") << "directory" << QByteArray() << ""
                                   << "File access denied." << false;
        // A blocking open of a pipe waits until something writes to it, so a load that did this
        // would hang here instead of failing.
        QTest::newRow("pipe") << "fifo" << QByteArray() << ""
                              << "File access denied." << false;
        QTest::newRow("socket") << "socket" << QByteArray() << ""
                                << "File access denied." << false;
    }
    void loadCases()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(bool, tooBig);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        if (kind == QLatin1String("file")) {
            writeFile(path, content);
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("page.htm")));
        } else if (kind != QLatin1String("missing")) {
            // Reached for "fifo" and "socket"; "missing" creates nothing. Comparing with an empty
            // string makes a returned text show up in the failure output.
            QCOMPARE(makeSpecialFile(kind, path), QString());
        }

        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        // A tooBig row queues no answer here, because its box is not modal and does not hold up
        // the command.
        if (!error.isEmpty())
            dialogs.answerError();
        fixture.frame->openAction->trigger();

        // Nothing left in the queue proves that the file dialog, and the error box where one is
        // expected, really came up.
        QCOMPARE(dialogs.pending(), 0);
        if (!error.isEmpty()) {
            QCOMPARE(dialogs.messageTexts(), QStringList { error });
            QCOMPARE(dialogs.messages.first().title, QStringLiteral("Corvane"));
            QCOMPARE(dialogs.messages.first().icon, QMessageBox::Critical);
        }
        // The window stays whatever happened; it is named only when the file is in.
        QCOMPARE(fixture.pages().size(), 1);
        PageWindow *sub = fixture.active();
        QVERIFY(sub);
        QCOMPARE(sub->editor()->text(), text);
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(sub->editor()->SelStart(), 0);
        // A refused file must leave the path empty, or a later Save would write the empty page
        // over it.
        const bool loaded = error.isEmpty() && !tooBig;
        QCOMPARE(sub->pathName(), loaded ? path : QString());
        QCOMPARE(sub->caption(), loaded ? QStringLiteral("page.htm") : QStringLiteral("untitled"));

        // Looked up for every row, so that pages which load, or fail with a message, are also
        // shown to have no such box.
        const auto tooBigDialogs = sub->findChildren<PageTooBigBox *>();
        QCOMPARE(tooBigDialogs.size(), tooBig ? 1 : 0);
        if (tooBig) {
            QVERIFY(tooBigDialogs.first()->isVisible());
            QVERIFY(!tooBigDialogs.first()->isModal());
            QCOMPARE(tooBigDialogs.first()->windowTitle(), QStringLiteral("Error!"));
            QCOMPARE(tooBigDialogs.first()->messageLabel->text(),
                QStringLiteral("File to big (greater than 32 Kb) !"));
        }
    }

    // 40000 bytes is past 32768, so the open ends in the PageTooBigBox and the window keeps no
    // path.
    void failedOpenNeverSavesOverTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.htm"));
        writeFile(path, QByteArray(40000, 'x'));

        PageWindow *sub = fixture.openPage(path);
        ScriptedDialogs dialogs;
        // Save asks for a name; cancelling writes nothing.
        dialogs.answerFile(std::nullopt);
        commandsFor(sub)->saveAction->trigger();
        // Shows that Save did ask for a name; the size alone would also be unchanged if Save had
        // done nothing.
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(QFileInfo(path).size(), 40000);
    }

    void readOnlyPageOpens()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ro.htm"));
        writeFile(path, "<p>read only</p>");
        // With no write permission for anyone, a load that asked for write access would fail for
        // an ordinary user.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        fixture.frame->openAction->trigger();
        QCOMPARE(fixture.active()->editor()->text(), QStringLiteral("<p>read only</p>"));
    }

    // Qt reads "[*]" in a title as the modified mark; a file name holding it is shown whole, in
    // the caption (seen here in the frame's title over a maximised page) and in the save question.
    void captionShowsTheWholeName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("draft[*]2.htm"));
        writeFile(path, "<p>draft</p>");
        PageWindow *sub = fixture.openPage(path);
        ScriptedDialogs dialogs;
        sub->subWindow()->showMaximized();
        // The title is read from the QWindow because that is the text after Qt has replaced the
        // placeholder; QWidget::windowTitle() would still return it raw. The wait allows for the
        // title following the maximising.
        QTRY_COMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Corvane - [draft[*]2.htm]"));

        // The edit marks the page modified, which is what makes closing ask; No then closes it
        // without writing.
        sub->editor()->setSelText(QStringLiteral("x"));
        dialogs.answerMessage(QMessageBox::No);
        commandsFor(sub)->closeAction->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text, QStringLiteral("Save \"draft[*]2.htm\"?"));
    }

    // A page without a file is "untitled"; a changed page shows the modified mark as "*".
    void captionShowsUntitledAndTheModifiedMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<p>kept</p>");
        PageWindow *named = fixture.openPage(path);
        PageWindow *unnamed = fixture.newPage();
        QCOMPARE(unnamed->caption(), QStringLiteral("untitled"));
        // A new page counts as modified from the start, unlike one just loaded from a file.
        QVERIFY(unnamed->subWindow()->isWindowModified());
        QCOMPARE(named->caption(), QStringLiteral("page.htm"));
        QVERIFY(!named->subWindow()->isWindowModified());

        named->subWindow()->showMaximized();
        QTRY_COMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Corvane - [page.htm]"));
        QTest::keyClicks(named->editor(), QStringLiteral("x"));
        QVERIFY(named->subWindow()->isWindowModified());
        QTRY_COMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Corvane - [page.htm*]"));
        // Undoing back to the saved text takes the mark away again.
        named->editor()->undo();
        QVERIFY(!named->subWindow()->isWindowModified());
        QTRY_COMPARE(fixture.frame->windowHandle()->title(), QStringLiteral("Corvane - [page.htm]"));
    }

    void everyByteSavesBackUnchanged()
    {
        QTemporaryDir dir;
        const QByteArray bytes = everyStorableByte() + "\r\nsecond line\r\n" + everyStorableByte();
        // Guards the test data itself: 0x81 has no character assigned in Windows-1252, 0xA0 is the
        // no-break space that QTextDocument's plain text turns into a space, and 0x1A is the old
        // DOS end-of-file mark. These are easily lost on the way through an editor.
        QVERIFY(bytes.contains('\x81') && bytes.contains('\xA0') && bytes.contains('\x1A'));
        const QString source = dir.filePath(QStringLiteral("bytes.htm"));
        writeFile(source, bytes);

        PageWindow *sub = fixture.openPage(source);
        ScriptedDialogs dialogs;
        // Through the editor: an edit made and taken back, then Save as to a new file.
        sub->editor()->setSelStart(0);
        QTest::keyClick(sub->editor(), Qt::Key_Z);
        QTest::keyClick(sub->editor(), Qt::Key_Backspace);
        // With a separate target, the comparison cannot pass merely because the source was left
        // untouched.
        const QString target = dir.filePath(QStringLiteral("copy.htm"));
        dialogs.answerFile(target);
        commandsFor(sub)->saveAsAction->trigger();

        QCOMPARE(readFile(target), bytes);
        QCOMPARE(sub->caption(), QStringLiteral("copy.htm"));
    }

    void twoRefusedFilesGiveTwoDialogs()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        for (const char *name : { "one.htm", "two.htm" }) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            // 32769 bytes is the smallest size that brings the box rather than the error message,
            // so only file answers are queued.
            writeFile(path, QByteArray(32769, 'x'));
            dialogs.answerFile(path);
            fixture.frame->openAction->trigger();
        }
        const QList<PageWindow *> pages = fixture.pages();
        QCOMPARE(pages.size(), 2);
        for (PageWindow *sub : pages) {
            // Searching under each page shows that the second refusal neither reuses nor replaces
            // the first page's box.
            QCOMPARE(sub->findChildren<PageTooBigBox *>().size(), 1);
            QVERIFY(sub->findChildren<PageTooBigBox *>().first()->isVisible());
            QVERIFY(sub->editor()->text().isEmpty());
        }
        // OK only hides a dialog.
        PageTooBigBox *first = pages.first()->findChild<PageTooBigBox *>();
        QTest::mouseClick(first->okButton, Qt::LeftButton);
        QVERIFY(!first->isVisible());
        QCOMPARE(pages.first()->findChildren<PageTooBigBox *>().size(), 1);
    }

    void openDialogRemembersItsChoice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.htm"));
        writeFile(path, QByteArray());

        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        fixture.frame->openAction->trigger();
        dialogs.answerFile(std::nullopt);
        // The second request goes through the button instead of the action, so the remembered name
        // has to be shared by both.
        fixture.frame->openButton->click();

        QCOMPARE(dialogs.files.size(), 2);
        // Taken once both requests are recorded, since adding to the list could move its elements.
        const FileDialogRequest &first = dialogs.files.at(0);
        QCOMPARE(first.mode, FileDialogRequest::Open);
        QCOMPARE(first.nameFilters,
            QStringList({ "HTM-files (*.HTM *.HTML)", "IMG-files (*.GIF *.JPG *.JPEG *.PNG)",
                "TXT-files (*.TXT)", "ALL files (*)" }));
        QCOMPARE(first.filterIndex, 0);
        QVERIFY(first.fileName.isEmpty());
        // The first dialog starts without a name, and the second offers the file picked in the
        // first.
        QCOMPARE(dialogs.files.at(1).fileName, path);
        // A cancelled dialog makes no window.
        QCOMPARE(fixture.pages().size(), 1);
    }

private:
    FrameFixture fixture;
};

// The Q_OBJECT class is defined in this source file, so its moc output is included after it.
CORVANE_TEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"

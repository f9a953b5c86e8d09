/*
 * Checks the command line at three depths. Table rows go straight to parseCommandLine with a
 * made-up working folder; lists of paths go to openFiles on a live frame, with files in a
 * temporary folder; and the built program runs as a child process whose output and exit code are
 * compared. The frame tests read results back from the MDI area in creation order, so a window's
 * index matches its file's place in the list. Answers for message boxes are queued in
 * ScriptedDialogs before openFiles is called, and the texts shown are compared afterwards.
 */
#include "app/commandline.h"
#include "document/pagetoobigbox.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Gives null when the window's widget is not a PageWindow. The callers use the result unchecked,
// so they pass only windows that openFiles made.
PageWindow *pageIn(QMdiSubWindow *window)
{
    return qobject_cast<PageWindow *>(window->widget());
}

} // namespace

// Files named on the command line: how the arguments are read, how the frame opens the files, and
// the options that end the program before it needs a display.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row as well as every plain test. The exact
    // window counts below depend on a frame that starts without pages.
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");

        // The table carries the action as an int, and arguments() casts the parsed action the same
        // way before comparing.
        const int run = int(CommandLine::Action::Run);
        const int help = int(CommandLine::Action::Help);
        const int version = int(CommandLine::Action::Version);
        const int error = int(CommandLine::Action::Error);
        const QStringList none;
        QTest::newRow("no files") << none << run << none << "";
        // Relative names are joined to the folder handed to the parser and not tidied: "../c.htm"
        // keeps its "..", giving "/home/user/pages/../c.htm".
        QTest::newRow("relative names, in order")
            << QStringList { "b.htm", "sub/a.htm", "../c.htm" } << run
            << QStringList { "/home/user/pages/b.htm", "/home/user/pages/sub/a.htm",
                   "/home/user/pages/../c.htm" }
            << "";
        QTest::newRow("absolute name")
            << QStringList { "/srv/www/index.htm" } << run << QStringList { "/srv/www/index.htm" } << "";
        QTest::newRow("name with blanks and non-ASCII")
            << QStringList { "mes pages/été.htm" } << run
            << QStringList { "/home/user/pages/mes pages/été.htm" } << "";
        // After "--" even "--help" is a file name, so the action stays Run.
        QTest::newRow("dash name after --")
            << QStringList { "--", "-new.htm", "--help" } << run
            << QStringList { "/home/user/pages/-new.htm", "/home/user/pages/--help" } << "";
        // "-platform" takes the next argument as its value, so "offscreen" must not turn up among
        // the files. "-reverse" takes none and "--style=Fusion" carries its own.
        QTest::newRow("Qt's options are left to Qt")
            << QStringList { "-platform", "offscreen", "-reverse", "--style=Fusion", "a.htm" } << run
            << QStringList { "/home/user/pages/a.htm" } << "";
        // Help wins even after a file name, and the files are then dropped from the result.
        QTest::newRow("--help") << QStringList { "a.htm", "--help" } << help << none << "";
        QTest::newRow("-h") << QStringList { "-h" } << help << none << "";
        QTest::newRow("--version") << QStringList { "--version" } << version << none << "";
        QTest::newRow("-v") << QStringList { "-v", "a.htm" } << version << none << "";
        QTest::newRow("unknown option")
            << QStringList { "--bogus", "a.htm" } << error << none << "Unknown option 'bogus'.";
        // One bad argument refuses the whole line: the good "a.htm" before it is not returned
        // either.
        QTest::newRow("empty name") << QStringList { "a.htm", "" } << error << none << "An empty file name.";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        QFETCH(QString, error);

        // The program's name comes first, as in argv, and must not be read as a file. Passing the
        // folder in keeps the expected paths independent of where the test runs.
        const CommandLine command
            = parseCommandLine(QStringList { "corvane" } + arguments, QStringLiteral("/home/user/pages"));
        QCOMPARE(int(command.action), action);
        QCOMPARE(command.files, files);
        QCOMPARE(command.error, error);
    }

    // An existing page, a name not there yet and a file too big: three windows in that order.
    void filesOpenInOrder()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("page.htm"));
        const QString missing = dir.filePath(QStringLiteral("new.htm"));
        const QString big = dir.filePath(QStringLiteral("big.htm"));
        // The CR LF is deliberate: the editor's text is compared below with the line ending
        // unchanged.
        writeFile(page, "<p>page</p>\r\nend");
        writeFile(big, QByteArray(40000, 'x'));

        ScriptedDialogs dialogs; // nothing may ask anything
        fixture.frame->openFiles({ page, missing, big });

        // Creation order, unlike stacking order, does not change when a window is activated, so
        // indexes 0 to 2 follow the list given to openFiles.
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 3);
        PageWindow *loaded = pageIn(windows.at(0));
        PageWindow *created = pageIn(windows.at(1));
        PageWindow *refused = pageIn(windows.at(2));
        QCOMPARE(loaded->editor()->text(), QStringLiteral("<p>page</p>\r\nend"));
        QCOMPARE(loaded->pathName(), page);
        QCOMPARE(loaded->caption(), QStringLiteral("page.htm"));
        QCOMPARE(created->editor()->text(), QString());
        QCOMPARE(created->pathName(), missing);
        QCOMPARE(created->caption(), QStringLiteral("new.htm"));
        QCOMPARE(refused->editor()->text(), QString());
        // The refused page keeps neither text nor path of the big file; it is left as an untitled
        // page with the box on it.
        QCOMPARE(refused->pathName(), QString());
        QCOMPARE(refused->caption(), QStringLiteral("untitled"));
        for (PageWindow *sub : { loaded, created, refused })
            QVERIFY(!sub->editor()->Modified());
        QCOMPARE(
            loaded->findChildren<PageTooBigBox *>().size() + created->findChildren<PageTooBigBox *>().size(),
            0);
        QCOMPARE(refused->findChildren<PageTooBigBox *>().size(), 1);
        QVERIFY(refused->findChild<PageTooBigBox *>()->isVisible());
        // The last file named ends up in front, even though it could not be loaded.
        QCOMPARE(fixture.active(), refused);
        // Opening a missing name only reserves it for the window; nothing is on disk until the
        // save below.
        QVERIFY(!QFileInfo::exists(missing));

        // Save writes the new file under its name without asking for one.
        fixture.frame->clientArea()->setActiveSubWindow(created->subWindow());
        QTest::keyClicks(created->editor(), QStringLiteral("<p>new</p>"));
        QVERIFY(created->editor()->Modified());
        commandsFor(created)->saveAction->trigger();
        // Had nothing been written, readFile would return "<unreadable>" and this would fail.
        QCOMPARE(readFile(missing), QByteArray("<p>new</p>"));
        QVERIFY(!created->editor()->Modified());
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // Each file's error gets its own box, and the files after it still open.
    void eachErrorIsReportedOnItsOwn()
    {
        QTemporaryDir dir;
        const QString nul = dir.filePath(QStringLiteral("nul.htm"));
        const QString folder = dir.filePath(QStringLiteral("folder.htm"));
        // The replacement character is what Qt puts where a name's bytes could not be decoded, so
        // the real name can no longer be known.
        const QString undecodable
            = dir.filePath(QStringLiteral("bad") + QChar::ReplacementCharacter + ".htm");
        const QString good = dir.filePath(QStringLiteral("good.htm"));
        // The length is given because a plain C string would end at the NUL and leave just "a".
        writeFile(nul, QByteArray("a\0b", 3));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.htm")));
        writeFile(good, "<p>good</p>");

        ScriptedDialogs dialogs;
        // One answer for each of the three bad files, queued first because the boxes come up while
        // openFiles runs.
        dialogs.answerError();
        dialogs.answerError();
        dialogs.answerError();
        fixture.frame->openFiles({ nul, folder, undecodable, good });

        QCOMPARE(dialogs.messageTexts(),
            QStringList({ "File contains NUL characters.", "File access denied.", "Invalid filename." }));
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 4);
        // Each failed file still leaves an empty page without a path, which is why four windows
        // are expected and the good file is at index 3.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pageIn(windows.at(i))->pathName(), QString());
            QCOMPARE(pageIn(windows.at(i))->editor()->text(), QString());
        }
        QCOMPARE(pageIn(windows.at(3))->editor()->text(), QStringLiteral("<p>good</p>"));
        // A name that could not be checked is not taken for a new file.
        QVERIFY(!QFileInfo::exists(undecodable));
    }

    // A file open in a window, under whatever name, brings that window to the front once more.
    void openFileComesToTheFront()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("page.htm"));
        const QString missing = dir.filePath(QStringLiteral("new.htm"));
        writeFile(page, "<p>page</p>");
        QVERIFY(QFile::link(page, dir.filePath(QStringLiteral("alias.htm"))));
        // The folder has to exist for "sub/../new.htm" to be a real route to the same place.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));

        ScriptedDialogs dialogs;
        fixture.frame->openFiles({ page, missing });
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 2);
        QMdiSubWindow *pageWindow = windows.at(0);
        QMdiSubWindow *newWindow = windows.at(1);

        // Minimized first, so that coming to the front must also restore the window.
        pageWindow->showMinimized();
        fixture.frame->openFiles({ dir.filePath(QStringLiteral("alias.htm")) });
        QCOMPARE(fixture.frame->clientArea()->activeSubWindow(), pageWindow);
        QVERIFY(!pageWindow->isMinimized());
        // new.htm is still not on disk, so the window has to be found from the name alone, written
        // another way.
        fixture.frame->openFiles({ dir.filePath(QStringLiteral("sub/../new.htm")) });
        QCOMPARE(fixture.frame->clientArea()->activeSubWindow(), newWindow);
        // The same file twice in one call adds no window either: the count stays at 2.
        fixture.frame->openFiles({ page, page });
        QCOMPARE(fixture.frame->clientArea()->activeSubWindow(), pageWindow);
        QCOMPARE(fixture.frame->clientArea()->subWindowList().size(), 2);

        // A page that File, Open could not load holds no file: the name opens anew.
        const QString big = dir.filePath(QStringLiteral("big.htm"));
        writeFile(big, QByteArray(40000, 'x'));
        fixture.frame->openFiles({ big });
        writeFile(big, "<p>smaller now</p>");
        fixture.frame->openFiles({ big });
        // Two windows from before, the refused page, and a new one for the same path now that it
        // is small enough: 4.
        QCOMPARE(fixture.frame->clientArea()->subWindowList().size(), 4);
        QCOMPARE(fixture.active()->editor()->text(), QStringLiteral("<p>smaller now</p>"));
    }

    // Of a long list, the first hundred files not yet open get windows, in order; a box says how many
    // were left. Files already open only come to the front and are not counted.
    void longListsOpenTheFirstHundred()
    {
        QTemporaryDir dir;
        QStringList paths;
        // With a limit of 100, i runs from 0 to 104, which makes 105 files.
        for (int i = 0; i <= MainFrame::MostOpenedAtOnce + 4; ++i) {
            paths << dir.filePath(QStringLiteral("page-%1.htm").arg(i));
            writeFile(paths.last(), QStringLiteral("<p>%1</p>").arg(i).toLatin1());
        }
        ScriptedDialogs dialogs;
        // One file is open beforehand, so 104 of the 105 are new: 100 get windows and 4 are
        // reported.
        fixture.frame->openFiles({ paths.first() });
        QMdiSubWindow *first = fixture.frame->clientArea()->activeSubWindow();

        dialogs.answerMessage(QMessageBox::Ok);
        // The two repeats at the end must not raise the count of 4: paths.at(1) was opened earlier
        // in this same call, and the first path before it. Being last, the first path also decides
        // which window ends up active.
        fixture.frame->openFiles(paths + QStringList { paths.at(1), paths.first() });
        QCOMPARE(dialogs.messageTexts(),
            QStringList {
                QStringLiteral("4 more files were not opened: Corvane opens at most 100 at once.") });
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::CreationOrder);
        // 1 + 100 windows, holding paths 0 to 100 in order; paths 101 to 104 are the ones left
        // out.
        QCOMPARE(windows.size(), 1 + MainFrame::MostOpenedAtOnce);
        for (int i = 0; i < windows.size(); ++i)
            QCOMPARE(pageIn(windows.at(i))->pathName(), paths.at(i));
        QCOMPARE(fixture.frame->clientArea()->activeSubWindow(), first);
    }

    // The program itself: these options print and end before anything needs a display.
    void optionsWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("errors");

        QTest::newRow("--version") << QStringList { "--version" } << 0 << QByteArray("Corvane 1.0.0\n")
                                   << QByteArray();
        QTest::newRow("-v") << QStringList { "-v" } << 0 << QByteArray("Corvane 1.0.0\n") << QByteArray();
        QTest::newRow("--help") << QStringList { "--help" } << 0 << commandLineHelp().toUtf8()
                                << QByteArray();
        // Errors go to standard error with exit code 2 and leave standard output empty, while help
        // and version do the reverse with code 0.
        QTest::newRow("unknown option")
            << QStringList { "--bogus", "a.htm" } << 2 << QByteArray()
            << QByteArray("corvane: Unknown option 'bogus'.\nTry 'corvane --help'.\n");
    }
    void optionsWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test's own main sets QT_QPA_PLATFORM when it is empty, and a child would inherit it.
        // Without these three variables the program has no display to fall back on.
        for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(CORVANE), arguments);
        // Waits up to a minute, and also fails here if the program could not be started.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.readAllStandardError(), errors);
        QCOMPARE(program.readAllStandardOutput(), output);
        QCOMPARE(program.exitCode(), exitCode);
        // The --help row compares the program with this same function and would accept any
        // wording, so the usage line is checked here against fixed text.
        QVERIFY(commandLineHelp().startsWith(QStringLiteral("Usage: corvane [FILE...]\n")));
    }

private:
    // One fixture serves the whole suite, started and stopped again around each test.
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

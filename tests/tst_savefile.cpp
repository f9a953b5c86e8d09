/*
 * Drives Save and Save as on page windows in a test frame, then compares the bytes on disk, the
 * editor's state and the page's name. A test queues its answers in ScriptedDialogs before it
 * triggers an action, because the dialogs are answered while trigger() runs; the requests recorded
 * there are checked afterwards. The _data functions supply rows, and init and cleanup give each
 * row a freshly started fixture. Write failures are real ones, brought about by paths that cannot
 * be created or by FileSizeLimit.
 */
#include "pageformat/pagefile.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Limits the size of files this process may write, as a full disk would; root meets it too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Kept whole, both the soft and the hard limit, because the destructor puts this same
        // structure back.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails
        // with an error instead, which the save can report.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. Lowering the hard one could not be undone without
        // privileges, and the destructor has to raise the limit again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes first: with the old signal handling back while the limit still held, a
        // large write could end the test program.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

} // namespace

// Save and Save as: the bytes written, the names given, and that a failed save loses nothing.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of a data-driven test, and a failed check here keeps that
    // row from running.
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    void savesTheTextByteForByte_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        // The editor's line feed becomes CR LF in the file and nothing is added at the end: three
        // characters typed, four bytes written.
        QTest::newRow("no break added") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("ends with an empty line") << "a\n" << QByteArray("a\r\n");
        QTest::newRow("empty page") << "" << QByteArray();
        // U+20AC is byte 80 and U+00A0 is byte A0 in windows-1252. U+03A9 has no byte there, so it
        // is written as a decimal reference: hexadecimal 3A9 is 937.
        QTest::newRow("windows-1252 and references") << "\u20AC\u00A0\u03A9" << QByteArray("\x80\xA0&#937;");
    }
    void savesTheTextByteForByte()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.htm"));
        // Made directly, not with fixture.newPage(), so the page holds just what the row types;
        // the empty row expects a file without a single byte.
        PageWindow *sub = new PageWindow(fixture.frame);
        sub->editor()->setSelText(typed);

        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        commandsFor(sub)->saveAction->trigger(); // unnamed: Save asks for a name
        QCOMPARE(readFile(path), bytes);
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(sub->caption(), QStringLiteral("out.htm"));
        QCOMPARE(sub->pathName(), path);

        const FileDialogRequest &request = dialogs.files.first();
        QCOMPARE(request.mode, FileDialogRequest::Save);
        QCOMPARE(request.nameFilters, QStringList { QStringLiteral("HTML-files (*.HTM *.HTML)") });
        QVERIFY(request.overwritePrompt);
        QVERIFY(request.fileName.isEmpty());
    }

    // The folder is synced after the save returns; once that is done, nothing of it stays open,
    // even for a folder removed meanwhile.
    void folderSyncsLeaveNothingOpen()
    {
        const auto descriptors
            = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size(); };
        // Syncs still running from earlier tests are waited for, so that none of them ends between
        // the two counts.
        PageFile::waitForFolderSyncs();
        const qsizetype before = descriptors();
        for (int round = 0; round < 20; ++round) {
            // Removed at the end of each round, possibly while the sync that save() left behind is
            // still to come.
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("page.htm"));
            PageFile::save(path, QByteArray::number(round));
            QCOMPARE(readFile(path), QByteArray::number(round));
        }
        PageFile::waitForFolderSyncs();
        QCOMPARE(descriptors(), before);
    }

    void cancelledSaveChangesNothing()
    {
        PageWindow *sub = fixture.newPage();
        ScriptedDialogs dialogs;
        // No value stands for a file dialog that the user cancelled.
        dialogs.answerFile(std::nullopt);
        commandsFor(sub)->saveAction->trigger();
        // A new page counts as modified before anything is typed, and the cancelled save must not
        // clear that.
        QVERIFY(sub->editor()->Modified());
        QVERIFY(sub->pathName().isEmpty());
        QCOMPARE(sub->caption(), QStringLiteral("untitled"));
    }

    // Onto another file that is there, the user having agreed in the file dialog to replace it: that
    // file was never open here, so no "changed by another program" question comes.
    void saveAsRenamesAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("newNameExists");
        QTest::newRow("new name") << false;
        QTest::newRow("onto another existing file") << true;
    }
    void saveAsRenamesAndKeepsTheOldFile()
    {
        QFETCH(bool, newNameExists);
        QTemporaryDir dir;
        // A path of 90 characters and more is offered whole, not cut.
        const QString folder = dir.filePath(QString(90, QLatin1Char('d')));
        QVERIFY(QDir().mkpath(folder));
        const QString oldPath = folder + QStringLiteral("/old.htm");
        const QString newPath = folder + QStringLiteral("/new.htm");
        writeFile(oldPath, "old");
        if (newNameExists)
            writeFile(newPath, "another page");

        PageWindow *sub = fixture.openPage(oldPath);
        ScriptedDialogs dialogs;
        // With everything selected, the next call replaces the old text instead of adding to it.
        sub->editor()->selectAll();
        sub->editor()->setSelText(QStringLiteral("new"));

        dialogs.answerFile(newPath);
        commandsFor(sub)->saveAsAction->trigger();
        // The dialog starts from the page's present path. Its folder name alone has 90 characters,
        // so a shortened path would not compare equal.
        QCOMPARE(dialogs.files.last().fileName, oldPath);
        QCOMPARE(dialogs.messages.size(), 0);
        QCOMPARE(readFile(oldPath), QByteArray("old"));
        QCOMPARE(readFile(newPath), QByteArray("new"));
        QCOMPARE(sub->caption(), QStringLiteral("new.htm"));
        QCOMPARE(sub->pathName(), newPath);
    }

    void failedSaveLosesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        QTest::newRow("parent is a regular file") << "blocker/page.htm"
                                                  << "Cannot create file %1.";
        QTest::newRow("folder does not exist") << "missing/page.htm"
                                               << "Cannot create file %1.";
        // This text has no %1, so the arg() call in the test returns it unchanged. This is also
        // the one row where the target exists beforehand.
        QTest::newRow("disk full half way") << "page.htm"
                                            << "Disk full.";
    }
    void failedSaveLosesNothing()
    {
        QFETCH(QString, where);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Written for every row, not only the one that uses it as a parent, so the count of files
        // at the end has the same base.
        writeFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
        const QString path = dir.filePath(where);
        const QByteArray old(3000, 'o');
        if (where == QLatin1String("page.htm"))
            writeFile(path, old);

        PageWindow *sub = fixture.newPage();
        sub->editor()->selectAll();
        sub->editor()->setSelText(QString(20000, QLatin1Char('n')));
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        dialogs.answerError();
        {
            // The page needs 20000 bytes, so writing breaks off after 8192. The old file of 3000
            // bytes was written before the limit applied, and the block ends before the checks so
            // that they run without it.
            const FileSizeLimit limit(8192);
            commandsFor(sub)->saveAction->trigger();
        }
        QCOMPARE(dialogs.messageTexts(), QStringList { message.arg(path) });
        QCOMPARE(sub->editor()->text(), QString(20000, QLatin1Char('n')));
        QVERIFY(sub->editor()->Modified());
        // The refused name is not the page's: it stays untitled.
        QVERIFY(sub->pathName().isEmpty());
        QCOMPARE(sub->caption(), QStringLiteral("untitled"));
        // Where a file was there before, its 3000 bytes must be intact; in the other rows the
        // failed save must not have created one.
        if (where == QLatin1String("page.htm"))
            QCOMPARE(readFile(path), old);
        else
            QVERIFY(!QFileInfo::exists(path));
        // Nothing is left beside the file either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
            where == QLatin1String("page.htm") ? 2 : 1);
    }

    void saveKeepsPermissionsAndFollowsLinks()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.htm"));
        const QString link = dir.filePath(QStringLiteral("link.htm"));
        writeFile(target, "old");
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(target, permissions));
        QVERIFY(QFile::link(target, link));
        // Read back rather than compared with the flags set above, since QFile::permissions() also
        // reports what the current user may do.
        const QFileDevice::Permissions before = QFile::permissions(target);

        // Opened by the link's name: a save that replaced the link with a regular file would leave
        // the target at "old" and fail the checks below.
        PageWindow *sub = fixture.openPage(link);
        sub->editor()->selectAll();
        sub->editor()->setSelText(QStringLiteral("changed"));
        commandsFor(sub)->saveAction->trigger();

        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target), QByteArray("changed"));
        QCOMPARE(QFile::permissions(target), before);
    }

private:
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"

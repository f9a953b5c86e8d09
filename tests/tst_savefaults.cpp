/*
 * Drives the frame's open and save commands against real files in temporary folders, setting up
 * before a save a condition that it must refuse, ask about or survive. Most tests take one path:
 * write a page, open it through the shared fixture, type into it, disturb the disk, queue dialog
 * answers, trigger the action, then compare bytes, mode, owner and the names left in the folder.
 * Answers are queued before the action that raises the dialogs. A flag makes the replaced
 * fdatasync fail, and a separate save program is run where the process has to die or be another
 * user.
 */
#include "support/framefixture.h"
#include "support/nonregularfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// System calls take the name as bytes in the file system's encoding. The result is a temporary, so
// constData() on it is valid only to the end of the full expression that calls it.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The keyword struct is needed because stat is also the name of a function. lstat describes the
// name itself and does not follow a link. Its result is not checked: a missing file has to be
// ruled out by the caller.
struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(native(path).constData(), &st);
    return st;
}

// Every name in the folder, hidden ones included: a save leaves nothing beside the page.
QStringList namesIn(const QString &folder)
{
    // System makes Qt list FIFOs, sockets and device nodes too; without it the folders of the
    // special file tests would look empty.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Reads a file by its bytes, not by a name Qt decoded.
QByteArray bytesOf(const QByteArray &name)
{
    // One read of at most 64 bytes is enough for the few bytes the tests put there: for "other"
    // read returns 5, and left(5) cuts the uninitialized rest away.
    QByteArray bytes(64, Qt::Uninitialized);
    const int fd = ::open(name.constData(), O_RDONLY);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, bytes.data(), size_t(bytes.size()));
    if (fd >= 0)
        ::close(fd);
    // A failed open and a failed read both end as -1 and give a marker that equals no expected
    // content, so the comparison fails and shows why.
    return n < 0 ? QByteArray("<unreadable>") : bytes.left(n);
}

// Set, the program's every fdatasync fails as a disk that cannot write its bytes would.
bool syncsFail = false;

// True only when the program ran to its end and returned 0. If it could not start or took over a
// minute the result is false and output is left as it was.
bool run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// Takes the C library's place for the whole test program, the save's call included.
extern "C" int fdatasync(int fd)
{
    if (syncsFail) {
        // Callers learn the reason from errno after a -1, so both must be set to look like a real
        // input/output error.
        errno = EIO;
        return -1;
    }
    // RTLD_NEXT finds the definition after this program's own, which is the C library's; calling
    // fdatasync by name here would recurse without end. Being static, the pointer is looked up
    // once.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

// The page on disk when a save cannot complete, or another program changed it: the file is as it
// was or as the user saved it last, never a mix, and the window keeps its text.
class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so each row
    // starts with a fresh frame.
    void init() { QVERIFY(fixture.start()); }
    void cleanup()
    {
        fixture.stop();
        // This also runs after a check has failed and the test has returned early. The exchange
        // empties the member, so the cleanup of the next row does not run chattr again.
        if (!immutable.isEmpty())
            run(QStringLiteral("chattr"), { QStringLiteral("-i"), std::exchange(immutable, QString()) });
    }

    void existingPageRefused_data()
    {
        // The test matches this text against its branches; a row whose kind has no branch would
        // leave the file undisturbed.
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("immutable file") << "immutable";
        QTest::newRow("folder removed after open") << "folder removed";
        QTest::newRow("replaced by a FIFO after open") << "fifo";
        QTest::newRow("folder that cannot take a new file") << "closed folder";
    }
    // The page is opened and modified first and the disk disturbed afterwards, so the refusal
    // comes from the save and not from the open.
    void existingPageRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/page.htm");
        writeFile(path, "old page");
        PageWindow *sub = fixture.openPage(path);
        // The keys go in at the start of the text, so "old page" becomes "new old page" in the
        // window while the disk keeps the old bytes.
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));

        // The folder stays writable here, so the system would allow a new file to be renamed over
        // this one; the save is expected to respect the missing write permission all the same.
        if (kind == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        } else if (kind == QLatin1String("immutable")) {
            // Setting the flag takes privileges and a file system that knows it, so a refusal
            // skips the row with chattr's own words.
            QByteArray why;
            if (!run(QStringLiteral("chattr"), { QStringLiteral("+i"), path }, &why))
                QSKIP(qPrintable(
                    QStringLiteral("chattr +i refused: ") + QString::fromLocal8Bit(why).trimmed()));
            // Noted only once the flag is really set, so that cleanup takes it off even if a later
            // check fails.
            immutable = path;
        } else if (kind == QLatin1String("folder removed")) {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(path));
            // makeSpecialFile returns an empty string when it succeeded and otherwise the reason
            // it could not.
            QCOMPARE(makeSpecialFile(QStringLiteral("fifo"), path), QString());
        } else if (kind == QLatin1String("closed folder")) {
            if (::geteuid() == 0)
                QSKIP("root writes in every folder: folderThatCannotTakeANewFile runs this as another user");
            // Read and search without write: the page can still be found and its own bytes
            // written, but no name can be added to the folder or replaced in it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Taken after the disturbance, so the inode and mode compared below are those of the file
        // the save met. With the folder removed there is nothing to describe, and that row returns
        // before using it.
        const struct stat before = statOf(path);

        ScriptedDialogs dialogs;
        dialogs.answerError();
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Cannot create file %1.").arg(path) });
        QCOMPARE(sub->editor()->text(), QStringLiteral("new old page"));
        QVERIFY(sub->editor()->Modified());

        // The save must not bring the folder back, and there is no file left to compare.
        if (kind == QLatin1String("folder removed")) {
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        const struct stat after = statOf(path);
        // The same inode shows that no new file was put in the place of this one, which equal
        // bytes alone would not show.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        // Opening a FIFO to read waits for a writer, so its content is not read.
        if (kind != QLatin1String("fifo"))
            QCOMPARE(readFile(path), QByteArray("old page"));
        QCOMPARE(namesIn(folder), QStringList { QStringLiteral("page.htm") });
        // The temporary folder can delete the page only if its parent is writable again; this
        // matters for the closed folder.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Save as onto a file that is no page: refused at once, nothing opened for writing (a FIFO would
    // block), nothing replaced.
    void specialTargetsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("device node") << "device node";
    }
    void specialTargetsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.htm"));
        // Some kinds cannot be made by every user, a device node for one, so a reason given here
        // skips the row instead of failing it.
        const QString refused = makeSpecialFile(kind, path);
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));

        PageWindow *sub = fixture.newPage();
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        dialogs.answerError();
        commandsFor(sub)->saveAsAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Cannot create file %1.").arg(path) });
        QVERIFY(sub->editor()->Modified());
        // S_IFMT keeps only the file type bits: the target must still be a FIFO, socket or device
        // and not a regular file put in its place.
        QCOMPARE(statOf(path).st_mode & S_IFMT, specialFileType(kind));
        QCOMPARE(namesIn(dir.path()), QStringList { QStringLiteral("target.htm") });
    }

    // A refused Save as leaves the page bound to its old name, as captioned: Save writes there.
    void refusedSaveAsKeepsTheOldName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        const QString fifo = dir.filePath(QStringLiteral("fifo.htm"));
        writeFile(path, "old page");
        QCOMPARE(makeSpecialFile(QStringLiteral("fifo"), fifo), QString());
        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));

        ScriptedDialogs dialogs;
        dialogs.answerFile(fifo);
        dialogs.answerError();
        commandsFor(sub)->saveAsAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Cannot create file %1.").arg(fifo) });
        QCOMPARE(sub->pathName(), path);
        // The [*] is Qt's placeholder for the mark of a modified window; windowTitle() returns it
        // unreplaced.
        QCOMPARE(sub->windowTitle(), QStringLiteral("page.htm[*]"));
        QVERIFY(sub->editor()->Modified());

        // If the refused name had stuck, this save would go to the FIFO and be refused again. No
        // answer is queued for it, as no dialog may appear.
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(readFile(path), QByteArray("new old page"));
        QVERIFY(!sub->editor()->Modified());
    }

    void keepsModeAndOwner_data()
    {
        // mode is set before the save and kept is expected after it. They differ only by the
        // setuid and setgid bits: 04755 becomes 0755 and 02775 becomes 0775, while the sticky
        // 01664 stays.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kept");
        QTest::newRow("0640") << 0640 << 0640;
        QTest::newRow("0600") << 0600 << 0600;
        QTest::newRow("0604, write for the owner only") << 0604 << 0604;
        QTest::newRow("sticky bit kept") << 01664 << 01664;
        QTest::newRow("setuid dropped") << 04755 << 0755;
        QTest::newRow("setgid dropped") << 02775 << 0775;
    }
    void keepsModeAndOwner()
    {
        QFETCH(int, mode);
        QFETCH(int, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        const bool root = ::geteuid() == 0;
        // Only root can give a file away. With another owner the test shows that ownership is
        // carried over; for any other user it shows only that the user's own file stays so.
        if (root)
            QCOMPARE(::chown(native(path).constData(), 65534, 65534), 0);
        // The mode is set after the owner because chown can clear the setuid and setgid bits, and
        // those rows would then start without the bit they are about.
        QCOMPARE(::chmod(native(path).constData(), mode_t(mode)), 0);
        const struct stat before = statOf(path);

        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));
        commandsFor(sub)->saveAction->trigger();
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("new old"));
        const struct stat after = statOf(path);
        // 07777 takes in the permission bits and the three special ones and leaves out the file
        // type, which kept does not hold.
        QCOMPARE(int(after.st_mode & 07777), kept);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(namesIn(dir.path()), QStringList { QStringLiteral("page.htm") });
    }

    // The new bytes must be on the disk before they take the old file's place: when they cannot be
    // synced the save is refused and the old file stays.
    void failedSyncRefusesTheSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old page");
        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));

        ScriptedDialogs dialogs;
        dialogs.answerError();
        // The flag is on only for this one save and off again before the first check: a failed
        // check returns from the function, and every later test would otherwise find its syncs
        // failing.
        syncsFail = true;
        commandsFor(sub)->saveAction->trigger();
        syncsFail = false;
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Cannot create file %1.").arg(path) });
        QVERIFY(sub->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("old page"));
        QCOMPARE(namesIn(dir.path()), QStringList { QStringLiteral("page.htm") });

        // The same window saves the same text once syncs work again, so a refusal leaves nothing
        // behind that blocks the next attempt.
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(readFile(path), QByteArray("new old page"));
    }

    // Owner and group are kept each on its own, also where only one of them is another's.
    void keepsOwnerAndGroup_data()
    {
        QTest::addColumn<int>("owner"); // -1: this user
        QTest::addColumn<int>("group");
        QTest::newRow("another user and group") << 1000 << 2000;
        QTest::newRow("own file in a shared group") << -1 << 2000;
        QTest::newRow("another user's, in this user's group") << 1000 << -1;
    }
    void keepsOwnerAndGroup()
    {
        QFETCH(int, owner);
        QFETCH(int, group);
        // The whole test rests on chown to foreign ids, which only root may do. The ids are plain
        // numbers and need no account behind them.
        if (::geteuid() != 0)
            QSKIP("needs root to give the file to another user or group");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        // A -1 stands for the id of this process: the row -1 and 2000 gives the file this user's
        // id with group 2000, so a save that restored only one of the two would be noticed.
        const uid_t uid = owner < 0 ? ::geteuid() : uid_t(owner);
        const gid_t gid = group < 0 ? ::getegid() : gid_t(group);
        QCOMPARE(::chown(native(path).constData(), uid, gid), 0);

        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));
        commandsFor(sub)->saveAction->trigger();
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("new old"));
        const struct stat after = statOf(path);
        QCOMPARE(after.st_uid, uid);
        QCOMPARE(after.st_gid, gid);
    }

    // A name can be 255 bytes; the temporary file beside it must not need more.
    void longNamesSave_data()
    {
        // 255 bytes is the longest name allowed. 249 is near enough that a temporary name made by
        // adding seven characters to the page's would need 256.
        QTest::addColumn<int>("length");
        QTest::newRow("249 bytes") << 249;
        QTest::newRow("255 bytes") << 255;
    }
    void longNamesSave()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        // The ending takes 4 bytes, so 249 gives 245 letters and 255 gives 251. The name is plain
        // ASCII, which makes characters and bytes the same count.
        const QString name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".htm");
        const QString path = dir.filePath(name);
        writeFile(path, "old");
        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("new "));
        commandsFor(sub)->saveAction->trigger();
        QVERIFY(!sub->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("new old"));
        QCOMPARE(namesIn(dir.path()), QStringList { name });
    }

    // "\xff.htm" reaches the program as "\uFFFD.htm", the name of another file: neither is touched.
    void namesThatAreNotUtf8AreRefused()
    {
        QTemporaryDir dir;
        const QByteArray folder = native(dir.path());
        // The byte ff never occurs in UTF-8, while ef bf bd is the proper encoding of U+FFFD.
        // Decoded, both give the same string, and encoding that string gives the second name: a
        // save trusting it would hit the wrong file.
        const QByteArray mine = folder + "/\xff.htm";
        const QByteArray other = folder + "/\xef\xbf\xbd.htm";
        for (const auto &[name, bytes] :
            { std::pair { mine, QByteArray("mine") }, std::pair { other, QByteArray("other") } }) {
            // The files are made with raw system calls because a name passed through QString could
            // not carry the ff byte. O_EXCL makes sure that each is new.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        const QString path = QFile::decodeName(mine);
        QVERIFY(path.contains(QChar::ReplacementCharacter));

        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        dialogs.answerError();
        fixture.frame->openAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Invalid filename.") });
        // After the refused open the active page is still empty and has no name.
        QVERIFY(fixture.active()->editor()->text().isEmpty());
        QVERIFY(fixture.active()->pathName().isEmpty());

        PageWindow *sub = fixture.newPage();
        dialogs.answerFile(path);
        dialogs.answerError();
        commandsFor(sub)->saveAsAction->trigger();
        // The list still holds the message of the refused open, so only the last one belongs to
        // this save.
        QCOMPARE(dialogs.messageTexts().last(), QStringLiteral("Invalid filename."));
        QVERIFY(sub->editor()->Modified());
        QCOMPARE(bytesOf(other), QByteArray("other"));
        QCOMPARE(bytesOf(mine), QByteArray("mine"));
        // Qt cannot tell the two names apart once read back: they go as they came.
        ::unlink(mine.constData());
        ::unlink(other.constData());
        QVERIFY(namesIn(dir.path()).isEmpty());
    }

    void changedOnDisk_data()
    {
        // asks tells whether the question must appear, overwrite whether the page's text ends up
        // on the disk. Rows that do not ask have overwrite set, since their save simply goes
        // through.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("bytes changed, not overwritten") << "bytes" << true << false << false;
        QTest::newRow("bytes changed, overwritten") << "bytes" << true << true << false;
        QTest::newRow("as many bytes, time set back") << "same size" << true << false << false;
        QTest::newRow("replaced by a copy of itself") << "replaced" << true << false << false;
        QTest::newRow("touched only") << "touched" << false << true << false;
        QTest::newRow("removed") << "removed" << false << true << false;
        QTest::newRow("saved before by this window") << "own save" << false << true << false;
        // What a save knows of the file is told from the bytes it wrote.
        QTest::newRow("after its own save, as many bytes, time set back")
            << "same size" << true << false << true;
        QTest::newRow("after its own save, touched only") << "touched" << false << true << true;
    }
    // The file is changed behind the window's back in the way the row names, then saved once; what
    // counts is whether the question came and whose bytes are on the disk.
    void changedOnDisk()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        QFETCH(bool, overwrite);
        QFETCH(bool, savedFirst);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old page");
        PageWindow *sub = fixture.openPage(path);
        QTest::keyClicks(sub->editor(), QStringLiteral("mine "));
        // After this the disk holds "mine old page" and the window "mine again old page", so the
        // window's knowledge of the file comes from its own save and not from opening it.
        if (savedFirst) {
            commandsFor(sub)->saveAction->trigger();
            QTest::keyClicks(sub->editor(), QStringLiteral("again "));
        }
        // Taken after that first save, so these are the times of the file as the window last knew
        // it.
        const struct stat opened = statOf(path);

        QByteArray onDisk = readFile(path);
        if (change == QLatin1String("bytes")) {
            onDisk = "theirs, longer";
            writeFile(path, onDisk);
        } else if (change == QLatin1String("same size")) {
            // "old page" becomes "OLD PAGE", 8 bytes both times, and the modification time is put
            // back below. Size and that time then tell nothing; the bytes differ, as does the
            // change time, which utimensat cannot set back.
            onDisk = onDisk.toUpper();
            writeFile(path, onDisk);
            const timespec times[2] = { opened.st_atim, opened.st_mtim };
            QCOMPARE(::utimensat(AT_FDCWD, native(path).constData(), times, 0), 0);
        } else if (change == QLatin1String("replaced")) {
            // The rename puts another file, with its own inode, under the page's name. The bytes
            // are equal, yet the question is expected.
            const QString copy = dir.filePath(QStringLiteral("copy"));
            writeFile(copy, onDisk);
            QCOMPARE(::rename(native(copy).constData(), native(path).constData()), 0);
        } else if (change == QLatin1String("touched")) {
            // The modification time moves on by 100 seconds, enough to differ on a file system
            // with coarse times. The bytes are the same, so no question may come.
            const timespec times[2] = { { 0, UTIME_NOW }, { opened.st_mtim.tv_sec + 100, 0 } };
            QCOMPARE(::utimensat(AT_FDCWD, native(path).constData(), times, 0), 0);
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("own save")) {
            // The window's own save changes the file as well; the save below must not take that
            // for another program's work.
            commandsFor(sub)->saveAction->trigger();
            QTest::keyClicks(sub->editor(), QStringLiteral("again "));
        }

        ScriptedDialogs dialogs;
        // An answer is queued only where the question is due; the count of messages below catches
        // a missing question and a needless one.
        if (asks)
            dialogs.answerMessage(overwrite ? QMessageBox::Yes : QMessageBox::No);
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.messages.size(), asks ? 1 : 0);
        if (asks) {
            const MessageRequest &question = dialogs.messages.first();
            QCOMPARE(question.title, QStringLiteral("Confirm"));
            QCOMPARE(question.text,
                QStringLiteral(
                    "The file page.htm was changed by another program since it was opened. Overwrite it?"));
            QCOMPARE(question.buttons.size(), 2);
            QCOMPARE(question.buttons.at(0).first, QStringLiteral("&Yes"));
            QCOMPARE(question.buttons.at(1).first, QStringLiteral("&No"));
        }
        // The text is plain ASCII, so this conversion gives the bytes a save writes.
        const QByteArray page = sub->editor()->text().toLatin1();
        QCOMPARE(readFile(path), overwrite ? page : onDisk);
        QCOMPARE(sub->editor()->Modified(), !overwrite);
    }

    // A page opened for a name with no file behind it: a file another program makes there meanwhile
    // is not overwritten without asking.
    void fileMadeMeanwhileForANewName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.htm"));
        // There is no such file yet; the open still gives a page bound to the name. The other
        // program's file is made only after that.
        fixture.frame->openFiles({ path });
        PageWindow *sub = fixture.active();
        QCOMPARE(sub->pathName(), path);
        QTest::keyClicks(sub->editor(), QStringLiteral("mine"));
        writeFile(path, "theirs");

        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::No);
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(readFile(path), QByteArray("theirs"));
        QVERIFY(sub->editor()->Modified());

        // The No above did not settle the matter: the page is still modified, and the next save is
        // given its own answer before it replaces the file.
        dialogs.answerMessage(QMessageBox::Yes);
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(readFile(path), QByteArray("mine"));
        QVERIFY(!sub->editor()->Modified());
    }

    // A save killed between writing the new file and putting it in place leaves the old file whole,
    // and its temporary file beside it: the next save in the folder removes that one, but not one a
    // save still writing holds locked, nor files that only look alike.
    void killedBeforeTheRenameLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // 12 bytes a thousand times make 12000, so an old file cut short or mixed with the short
        // new text would show in the comparison.
        const QByteArray old = QByteArray("<p>old</p>\r\n").repeated(1000);
        writeFile(path, old);
        QProcess child;
        child.start(QStringLiteral(SAVECHILD),
            { path, QStringLiteral("new text"), QStringLiteral("--die-when-written") });
        QVERIFY(child.waitForFinished(60000));
        // A crash exit proves that the child was killed and did not finish, and its output that it
        // had written the new file by then.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAllStandardOutput().contains("written"));
        QCOMPARE(readFile(path), old);
        const QStringList left = namesIn(dir.path()).filter(QStringLiteral(".corvane-"));
        QCOMPARE(left.size(), 1);

        // This name has the form of a save's temporary file, so only the lock taken below can keep
        // it from being removed. The names in the next list lack that form.
        const QString writing = dir.filePath(QStringLiteral(".corvane-Ab12Cd"));
        const QStringList alike { QStringLiteral(".corvane-notes.txt"), QStringLiteral(".corvane-x") };
        for (const QString &name : alike)
            writeFile(dir.filePath(name), "not a save's");
        writeFile(writing, "a save still writing");
        // The lock belongs to the open file, so a child process inheriting the descriptor could
        // keep it held; O_CLOEXEC prevents that.
        const int held = ::open(native(writing).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // Closing the descriptor gives up the lock, on an early return too. The guard is declared
        // after the folder and therefore runs before the folder is deleted.
        const auto release = qScopeGuard([held] { ::close(held); });
        // flock locks conflict between two separate opens even within one process, so the save run
        // by this program sees the file as held. LOCK_NB fails at once instead of waiting.
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

        fixture.frame->openFiles({ dir.filePath(QStringLiteral("other.htm")) });
        PageWindow *sub = fixture.active();
        QTest::keyClicks(sub->editor(), QStringLiteral("other"));
        commandsFor(sub)->saveAction->trigger();
        QVERIFY(!sub->editor()->Modified());
        PageFile::waitForFolderSyncs();
        // The file left by the killed child is missing here on purpose: the save of other.htm must
        // have removed it. Both lists are sorted the same way, since QDir's order may differ.
        QStringList expected = alike
            + QStringList { QStringLiteral(".corvane-Ab12Cd"), QStringLiteral("other.htm"),
                  QStringLiteral("page.htm") };
        expected.sort();
        QStringList names = namesIn(dir.path());
        names.sort();
        QCOMPARE(names, expected);
    }

    // Root writes in every folder, so this runs in a child as the user nobody, in a folder that
    // user cannot write, on a page that user may write.
    void folderThatCannotTakeANewFile()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run a child as another user; existingPageRefused covers this user");
        QTemporaryDir pages;
        QTemporaryDir program;
        QTemporaryDir runtime;
        const QString path = pages.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old page");
        const QString child = program.filePath(QStringLiteral("savechild"));
        // The child runs from a copy because the build folder may be closed to the other user.
        // Temporary folders are made for their owner only, hence the modes set below.
        QVERIFY(QFile::copy(QStringLiteral(SAVECHILD), child));
        QCOMPARE(::chmod(native(pages.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(native(program.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(native(child).constData(), 0755), 0);
        // The page belongs to the child's user and its folder to root: the file could be written,
        // but nothing can be created beside it.
        QCOMPARE(::chown(native(path).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(native(runtime.path()).constData(), 65534, 65534), 0);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The inherited values would point at root's folders, which the child's user cannot write.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), runtime.path());
        process.setProcessEnvironment(env);
        // Both ids are changed and the extra groups dropped, so that no group of root's gives the
        // child access to the folder.
        process.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), child, path, QStringLiteral("new") });
        QVERIFY(process.waitForFinished(60000));
        const QByteArray output = process.readAllStandardOutput();
        // A failure without any output means that the child never got to report, which is put down
        // to setpriv and skipped; a failure with output goes on to the checks.
        if (process.exitCode() != 0 && output.isEmpty())
            QSKIP(qPrintable(QStringLiteral("setpriv refused: ")
                + QString::fromLocal8Bit(process.readAllStandardError())));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("message: Cannot create file %1.\n").arg(path).toUtf8()),
            output.constData());
        // The child's last word must be that its page is still modified, so the refused save did
        // not count as done.
        QVERIFY2(output.endsWith("modified\n"), output.constData());
        QCOMPARE(readFile(path), QByteArray("old page"));
        QCOMPARE(namesIn(pages.path()), QStringList { QStringLiteral("page.htm") });
    }

private:
    FrameFixture fixture;
    // The file that carries the immutable flag, empty when none does. It is a member so that
    // cleanup can still find it after the test function has returned.
    QString immutable;
};

CORVANE_TEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"

/*
 * Drives a child process by text commands and compares the pages it reports with the text typed
 * into them. Both runs go through one child object with one temporary home, and the kill waits
 * until the recovery copies decode to the full text. After the restart the recovered pages are
 * checked, then discarded.
 */
#include "support/recoverychildren.h"
#include "support/testfiles.h"
#include "support/testmain.h"

// The program killed with SIGKILL after typing into a named page and a new page: started again, it
// recovers exactly what was typed.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedFrameGivesBackTheTyping()
    {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<p>saved</p>\r\n");
        RecoveryChild child(home.path());
        child.start();
        QList<RecoveryChild::Page> pages;
        QVERIFY(child.waitReady(pages));
        // Nothing is recovered in a new home, so the two pages opened next are addressed as 0 and
        // 1 by the type commands.
        QVERIFY(pages.isEmpty());
        RecoveryChild::Page named, untitled;
        QVERIFY(child.command("open " + RecoveryChild::hex(path), &named));
        QVERIFY(child.command("new", &untitled));
        QVERIFY(child.command("type 0 " + RecoveryChild::hex(QStringLiteral("named é\ntyping"))));
        QVERIFY(child.command("type 1 " + RecoveryChild::hex(QStringLiteral("new typing"))));
        // The typed \n is expected back as \r\n, after the text the page opened with.
        const QString namedText = named.text + QStringLiteral("named é\r\ntyping");
        const QString untitledText = untitled.text + QStringLiteral("new typing");

        // Once both copies hold the typing, the frame dies.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QList<Recovery::Copy> copies = child.copies();
                // The size check matters: all_of is true for an empty list.
                return copies.size() == 2
                    && std::all_of(copies.cbegin(), copies.cend(), [&](const Recovery::Copy &c) {
                           return c.encoding.decode(c.bytes) == (c.path.isEmpty() ? untitledText : namedText);
                       });
            }(),
            10000);
        child.kill();

        child.start();
        pages.clear();
        QVERIFY(child.waitReady(pages));
        QCOMPARE(pages.size(), 2);
        // Descending order puts the named page first, since an empty path sorts lowest.
        std::sort(pages.begin(), pages.end(), [](const auto &a, const auto &b) { return a.path > b.path; });
        QCOMPARE(pages[0].path, path);
        QCOMPARE(pages[0].text, namedText);
        QVERIFY(pages[1].path.isEmpty());
        QCOMPARE(pages[1].text, untitledText);
        // The file itself was never touched.
        QCOMPARE(readFile(path), QByteArray("<p>saved</p>\r\n"));

        QVERIFY(child.command("discard"));
        // Checked before quit, so the copies must go while the child still runs.
        QTRY_COMPARE(child.copyFiles(), 0);
        QVERIFY(child.command("quit"));
        QVERIFY(child.waitFinished());
    }
};

CORVANE_TEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"

// Options, View in browser: the page file or a copy of the page, the copies' folder, and the desktop's
// web browser it goes to.
#include "document/browsercopies.h"
#include "pageformat/error.h"
#include "support/framefixture.h"
#include "support/recordingbrowser.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Triggers View in browser on pages opened in a real frame, reads the addresses it hands over from
// a recording browser, and compares the file behind each address byte for byte. The copies
// expected there carry a base element built for the page's folder. Two further tests leave the
// recorder out: one starts the program itself to see old copies go, the other sends addresses
// through the desktop's own look-up. That look-up depends on environment variables set once before
// the first test, while the frame and the list of opened addresses start afresh for each test.
QString baseFor(const QString &folder)
{
    // The slash at the end matters: a relative link replaces what follows the last slash of the
    // base, so from "/tmp/p/" logo.gif is /tmp/p/logo.gif, but from "/tmp/p" it would be
    // /tmp/logo.gif. The encoded address is plain ASCII, so the Latin-1 conversions lose nothing.
    return QStringLiteral("<base href=\"%1\">")
        .arg(QString::fromLatin1(QUrl::fromLocalFile(folder + QLatin1Char('/')).toEncoded()));
}

} // namespace

class TestViewInBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The desktop the real browser is looked up in: its https links go to a program of this test's,
        // its HTML files to another. GIO reads these folders once, at its first look-up.
        QVERIFY(m_desktop.isValid());
        const QString applications = m_desktop.filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(QDir().mkpath(m_desktop.filePath(QStringLiteral("config"))));
        // Each program appends its arguments, one to a line, to a log named after its own path, so
        // a test can tell which program was started and with what.
        const auto program = [this](const QString &name) {
            const QString path = m_desktop.filePath(name);
            writeFile(
                path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1.log'\n").arg(path).toUtf8());
            // The desktop starts the script directly, which takes the execute permission.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        };
        program(QStringLiteral("browser"));
        program(QStringLiteral("editor"));
        // Both entries claim text/html, and only this one claims https. %u asks for an address, %f
        // in the other entry for a file path.
        writeFile(QDir(applications).filePath(QStringLiteral("test-browser.desktop")),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Test browser\nExec=%1 %u\n"
                           "MimeType=x-scheme-handler/https;text/html;\n")
                .arg(m_desktop.filePath(QStringLiteral("browser")))
                .toUtf8());
        writeFile(QDir(applications).filePath(QStringLiteral("test-editor.desktop")),
            QStringLiteral(
                "[Desktop Entry]\nType=Application\nName=Test editor\nExec=%1 %f\nMimeType=text/html;\n")
                .arg(m_desktop.filePath(QStringLiteral("editor")))
                .toUtf8());
        // The editor is the default for HTML files though the browser could open them too, so a
        // look-up by file type instead of by https link would show up in editor.log.
        writeFile(m_desktop.filePath(QStringLiteral("config/mimeapps.list")),
            "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n"
            "text/html=test-editor.desktop\n");
        // Both the shared and the user's own folders are replaced, else programs installed on the
        // machine running the test could be found.
        for (const char *name : { "XDG_DATA_DIRS", "XDG_DATA_HOME" })
            qputenv(name, QFile::encodeName(m_desktop.filePath(QStringLiteral("data"))));
        for (const char *name : { "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME" })
            qputenv(name, QFile::encodeName(m_desktop.filePath(QStringLiteral("config"))));
    }

    void init()
    {
        QVERIFY(fixture.start());
        QVERIFY(m_pages.isValid());
    }
    void cleanup()
    {
        fixture.stop();
        // Runs after a failed test as well. Only files in the copies' folder are removed, as an
        // address may also be that of a page's own file.
        for (const QUrl &address : std::as_const(m_browser.opened)) {
            if (address.toLocalFile().startsWith(BrowserCopies::folder()))
                QFile::remove(address.toLocalFile());
        }
        // The recorder lives as long as the test object, so without this the counts in the next
        // test would include these addresses.
        m_browser.opened.clear();
    }

    // A named page that holds what its file holds opens as that file.
    void unchangedPageOpensAsItsFile()
    {
        const QString path = m_pages.filePath(QStringLiteral("index.htm"));
        writeFile(path, "<HTML><BODY><IMG SRC=\"logo.gif\"></BODY></HTML>");
        PageWindow *page = fixture.openPage(path);
        commandsFor(page)->viewInBrowserAction->trigger();
        QCOMPARE(m_browser.opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    }

    // Any other page opens as a copy in the page's encoding that finds the page's pictures and links
    // from the page's folder (the working folder for a page without a name).
    void otherPagesOpenAsACopy_data()
    {
        // "change" picks how the page comes to differ from its file, and BASE in "copy" stands for
        // the base element, whose folder is known only once the test runs.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("copy");
        // The byte E9 is an accented e in Windows-1252 and would be two bytes in UTF-8, so it
        // shows which encoding the copy is written in.
        QTest::newRow("typed into, Windows-1252")
            << QByteArray("<HTML>\r\n<HEAD><TITLE>Caf\xE9</TITLE></HEAD>\r\n<BODY>") << "typed"
            << QByteArray("<HTML>\r\n<HEAD>BASE<TITLE>Caf\xE9</TITLE></HEAD>\r\n<BODY>!");
        // The mark must stay the first bytes of the copy, ahead of the base element. The literal
        // is split after \xBF because the B and A of BASE are hex digits and would be read as part
        // of the escape.
        QTest::newRow("typed into, UTF-8 with its byte order mark")
            << QByteArray("\xEF\xBB\xBF<p>caf\xC3\xA9") << "typed"
            << QByteArray("\xEF\xBB\xBF"
                          "BASE<p>caf\xC3\xA9!");
        // The copy holds the text in the editor, not what the other program wrote to the file
        // since.
        QTest::newRow("changed by another program")
            << QByteArray("<p>as opened") << "other program" << QByteArray("BASE<p>as opened");
        QTest::newRow("named, never saved") << QByteArray() << "new name" << QByteArray("BASE");
        QTest::newRow("untitled") << QByteArray() << "untitled"
                                  << QByteArray("BASE<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n"
                                                "</BODY>\r\n</HTML>\r\n");
    }
    void otherPagesOpenAsACopy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, change);
        QFETCH(QByteArray, copy);
        const QString path = m_pages.filePath(QStringLiteral("page.htm"));
        // The rows share one folder and one file name, and "new name" needs a path where no file
        // from an earlier row is left.
        QFile::remove(path);
        QString folder = m_pages.path();
        PageWindow *page = nullptr;
        if (change == QLatin1String("untitled")) {
            page = fixture.newPage();
            folder = QDir::currentPath();
        } else if (change == QLatin1String("new name")) {
            page = new PageWindow(fixture.frame);
            page->openOrBindNewFile(path);
        } else {
            writeFile(path, file);
            page = fixture.openPage(path);
        }
        if (change == QLatin1String("typed")) {
            // With the caret at the end and nothing selected, the text set next is inserted as the
            // last character.
            page->editor()->setSelStart(page->editor()->textLength());
            QVERIFY(page->editor()->setSelText(QStringLiteral("!")));
        } else if (change == QLatin1String("other program")) {
            writeFile(path, "<p>changed elsewhere");
        }
        commandsFor(page)->viewInBrowserAction->trigger();

        QCOMPARE(m_browser.opened.size(), 1);
        const QString shown = m_browser.opened.first().toLocalFile();
        QCOMPARE(QFileInfo(shown).absolutePath(), BrowserCopies::folder());
        QVERIFY2(QFileInfo(shown).fileName().startsWith(
                     change == QLatin1String("untitled") ? "untitled-" : "page-"),
            qPrintable(shown));
        QVERIFY(shown.endsWith(QLatin1String(".htm")));
        // The replacement changes the fetched array in place, which is this row's own copy.
        QCOMPARE(readFile(shown), copy.replace("BASE", baseFor(folder).toLatin1()));
    }

    // A page's name may take all 255 bytes a name can have: the copy's name, which adds its own
    // characters, is cut to fit, never within a character.
    void longNamedPagesGetACopy_data()
    {
        QTest::addColumn<QString>("stem");
        // With the four characters of ".htm" the names take 245 + 4 = 249, 251 + 4 = 255 and 125 *
        // 2 + 4 = 254 bytes, the last with each letter two bytes long in UTF-8.
        QTest::newRow("249 bytes") << QString(245, QLatin1Char('n'));
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n'));
        QTest::newRow("254 bytes of two-byte characters") << QString(125, QChar(0xE9));
    }
    void longNamedPagesGetACopy()
    {
        QFETCH(QString, stem);
        const QString path = m_pages.filePath(stem + QStringLiteral(".htm"));
        writeFile(path, "<p>page");
        PageWindow *page = fixture.openPage(path);
        page->editor()->setSelStart(page->editor()->textLength());
        QVERIFY(page->editor()->setSelText(QStringLiteral("!")));
        commandsFor(page)->viewInBrowserAction->trigger();

        QCOMPARE(m_browser.opened.size(), 1);
        const QString shown = m_browser.opened.first().toLocalFile();
        const QString name = QFileInfo(shown).fileName();
        QCOMPARE(QFileInfo(shown).absolutePath(), BrowserCopies::folder());
        // The limit counts bytes, not characters, so the name is measured as it is encoded for the
        // file system.
        QVERIFY2(QFile::encodeName(name).size() <= 255, qPrintable(name));
        // Without its last 11 characters, the name must be a beginning of the page's stem. The
        // length is checked too, since a name of just 11 characters would leave an empty string,
        // which any stem starts with.
        QVERIFY2(name.size() > 100 && stem.startsWith(name.left(name.size() - 11)), qPrintable(name));
        QCOMPARE(readFile(shown), baseFor(m_pages.path()).toLatin1() + "<p>page!");
    }

    void copiesOfOnePageAreKeptApart()
    {
        PageWindow *page = fixture.newPage();
        commandsFor(page)->viewInBrowserAction->trigger();
        commandsFor(page)->viewInBrowserAction->trigger();
        QCOMPARE(m_browser.opened.size(), 2);
        // The page is not changed in between, so the two files differ in name alone.
        QVERIFY(m_browser.opened[0] != m_browser.opened[1]);
        QCOMPARE(readFile(m_browser.opened[0].toLocalFile()), readFile(m_browser.opened[1].toLocalFile()));
    }

    // The program removes them as it starts.
    void programRemovesOldCopiesAsItStarts()
    {
        QTemporaryDir home;
        // Must be the folder the started program works out from the XDG_CACHE_HOME it is given
        // below.
        const QString copies = home.filePath(QStringLiteral("cache/corvane/corvane/view-in-browser"));
        const QString old = BrowserCopies::write(copies, QStringLiteral("a.htm"), "<p>old");
        const QString young = BrowserCopies::write(copies, QStringLiteral("b.htm"), "<p>young");
        // Only the first copy is dated back; the second keeps the time it was written and has to
        // survive.
        setWritten(old, QDateTime::currentDateTime().addDays(-2));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(CORVANE), QStringList());
        QVERIFY(program.waitForStarted());
        // The program does not end by itself, and a failed check returns early, so it is killed on
        // every way out. Being declared after the process, the guard runs before the process
        // object is destroyed.
        const auto end = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(old), 30000);
        QVERIFY(QFile::exists(young));
        // Still running, so the old copy went at the start and not as the program closed.
        QCOMPARE(program.state(), QProcess::Running);
    }

    // The desktop's browser is the handler of https links, not of HTML files; it gets a page's file
    // as it gets a web address. A desktop without one says so.
    void desktopBrowserIsTheHttpsLinksHandler()
    {
        const QString page = m_pages.filePath(QStringLiteral("my page.htm"));
        writeFile(page, "<p>");
        DesktopBrowser desktop;
        desktop.open(QUrl::fromLocalFile(page));
        desktop.open(QUrl(QStringLiteral("https://example.org/a b?x=1")));
        const QString log = m_desktop.filePath(QStringLiteral("browser.log"));
        // The programs run on their own after open returns, so the log is polled until both lines
        // are complete.
        QTRY_COMPARE(readFile(log).count('\n'), 2);
        // The two browsers run side by side, so either may write its line first.
        QList<QByteArray> handed = readFile(log).split('\n');
        // The space typed in the address must arrive encoded, as %20.
        const QByteArray link("https://example.org/a%20b?x=1");
        if (handed[0] == link)
            handed.swapItemsAt(0, 1);
        // A file by its path or its address, as the entry asks.
        QVERIFY2(handed[0] == QFile::encodeName(page) || handed[0] == QUrl::fromLocalFile(page).toEncoded(),
            handed[0].constData());
        QCOMPARE(handed[1], link);
        QVERIFY(!QFile::exists(m_desktop.filePath(QStringLiteral("editor.log"))));

        // No program at all: the desktop has no browser for https links.
        QVERIFY(QFile::remove(m_desktop.filePath(QStringLiteral("browser"))));
        try {
            desktop.open(QUrl::fromLocalFile(page));
            QFAIL("a browser that is gone was started");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("No web browser is set up on this desktop"));
        }
    }

private:
    FrameFixture fixture;
    // Holds the programs, their entries and their logs; the environment points into it, so it has
    // to last for the whole run.
    QTemporaryDir m_desktop;
    QTemporaryDir m_pages;
    RecordingBrowser m_browser;
};

CORVANE_TEST_MAIN(TestViewInBrowser)
#include "tst_viewinbrowser.moc"

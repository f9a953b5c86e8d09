#include "app/mainframe.h"
#include "document/pagetoobigbox.h"
#include "document/pagewindow.h"
#include "support/framefixture.h"
#include "support/processusage.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "wizard/pagewizard.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <malloc.h>

namespace {

// What windows and objects the program has and what the process holds, to compare before and after.
struct Census
{
    qsizetype topLevels = 0;
    qsizetype widgets = 0;
    qsizetype objects = 0;
    qsizetype subWindows = 0;
    qsizetype pages = 0;
    qsizetype tooBigDialogs = 0;
    qsizetype wizards = 0;
    qsizetype hiddenWizards = 0;
    QMap<int, QString> fds;

    static Census take(MainFrame *frame)
    {
        // Qt converts large images on its own pool threads, each holding an eventfd until it
        // expires; end them now, so only what the program holds is counted.
        QThreadPool::globalInstance()->waitForDone();

        Census c;
        const QWidgetList topLevels = QApplication::topLevelWidgets();
        c.topLevels = topLevels.size();
        // Every object in a tree under the application or under a window without a parent.
        c.objects = qApp->findChildren<QObject *>().size();
        for (QWidget *w : topLevels) {
            if (!w->parent())
                c.objects += 1 + w->findChildren<QObject *>().size();
        }
        c.subWindows = frame->clientArea()->subWindowList().size();
        const QWidgetList all = QApplication::allWidgets();
        c.widgets = all.size();
        for (QWidget *w : all) {
            if (qobject_cast<PageWindow *>(w)) {
                ++c.pages;
            } else if (qobject_cast<PageTooBigBox *>(w)) {
                ++c.tooBigDialogs;
            } else if (qobject_cast<PageWizard *>(w)) {
                ++c.wizards;
                if (w->isHidden())
                    ++c.hiddenWizards;
            }
        }
        c.fds = openFileDescriptors();
        return c;
    }

    // Where this census differs from the expected one, in words; empty when they agree.
    QString differencesFrom(const Census &expected) const
    {
        QStringList out;
        const auto count = [&](const char *what, qsizetype is, qsizetype was) {
            if (is != was)
                out << QStringLiteral("%1: %2, expected %3").arg(QLatin1String(what)).arg(is).arg(was);
        };
        count("top-level widgets", topLevels, expected.topLevels);
        count("widgets", widgets, expected.widgets);
        count("objects", objects, expected.objects);
        count("sub-windows", subWindows, expected.subWindows);
        count("PageWindow", pages, expected.pages);
        count("PageTooBigBox", tooBigDialogs, expected.tooBigDialogs);
        count("PageWizard", wizards, expected.wizards);
        count("hidden PageWizard", hiddenWizards, expected.hiddenWizards);
        for (auto it = fds.cbegin(); it != fds.cend(); ++it) {
            if (expected.fds.value(it.key()) != it.value())
                out << QStringLiteral("fd %1 open on %2").arg(it.key()).arg(it.value());
        }
        for (auto it = expected.fds.cbegin(); it != expected.fds.cend(); ++it) {
            if (!fds.contains(it.key()))
                out << QStringLiteral("fd %1 on %2 closed").arg(it.key()).arg(it.value());
        }
        return out.join(QStringLiteral("; "));
    }
};

const char SmallPage[] = "<HTML>\r\n<BODY>\r\n<H1>Small</H1>\r\n<p>A page to open.\r\n</BODY>\r\n</HTML>";

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

// Many document windows, wizard pages and refused files come and go on one frame; afterwards the
// process holds no more windows, objects, descriptors or memory than it did before. Each round
// keeps its own ScriptedDialogs: their record of what was asked would otherwise grow all along.
class TestSoak : public QObject
{
    Q_OBJECT

private:
    FrameFixture fixture;
    MainFrame *frame = nullptr;
    // The one wizard all wizard pages come from; it is kept while the frame lives.
    PageWizard *wizard = nullptr;
    QTemporaryDir dir;
    QString smallPage;
    qint64 startMemory = 0;
    qint64 peakMemory = 0;
    // The first rounds make what Qt keeps once made, such as the keyboard device of the first key
    // press.
    bool warmingUp = true;
    QElapsedTimer clock;

    void notePeak() { peakMemory = qMax(peakMemory, residentBytes()); }

    // Closes every document window through Page, Close (each is unchanged, so nothing is asked);
    // then everything must be as it was before the round.
    void closeAllPages(const Census &before)
    {
        for (PageWindow *sub : fixture.pages()) {
            QVERIFY(!sub->editor()->Modified());
            commandsFor(sub)->closeAction->trigger();
        }
        deliverDeferredDeletes();
        QCOMPARE(frame->clientArea()->subWindowList().size(), 0);
        if (warmingUp)
            return;
        const QString left = Census::take(frame).differencesFrom(before);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // Half new pages, typed into, half the small page file opened; then all closed.
    void documentRound(int windows)
    {
        const Census before = Census::take(frame);
        ScriptedDialogs dialogs;
        for (int i = 0; i < windows; ++i) {
            if (i % 2 == 0) {
                PageWindow *sub = fixture.newPage();
                QVERIFY(sub);
                QTest::keyClicks(sub->editor(), QStringLiteral("Soak "));
                QVERIFY(sub->editor()->text().contains(QStringLiteral("Soak Enter")));
                sub->editor()->setModified(false);
            } else {
                dialogs.answerFile(smallPage);
                frame->openAction->trigger();
                QVERIFY(fixture.active());
                QCOMPARE(fixture.active()->pathName(), smallPage);
            }
        }
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(frame->clientArea()->subWindowList().size(), windows);
        notePeak();
        closeAllPages(before);
        QCOMPARE(dialogs.unexpected, QStringList());
    }

    void wizardRound(int pages)
    {
        const Census before = Census::take(frame);
        ScriptedDialogs dialogs;
        for (int i = 0; i < pages; ++i)
            QTest::mouseClick(wizard->okButton, Qt::LeftButton);
        QCOMPARE(frame->clientArea()->subWindowList().size(), pages);
        for (PageWindow *sub : fixture.pages()) {
            QVERIFY(sub->editor()->text().contains(QStringLiteral("<TITLE>Soak</TITLE>")));
            sub->editor()->setModified(false);
        }
        notePeak();
        closeAllPages(before);
        QCOMPARE(dialogs.unexpected, QStringList());
    }

    // Opens each file, too big to take; every second dialog is answered with OK before its window
    // closes, the others go with it.
    void refusalRound(const QStringList &files)
    {
        const Census before = Census::take(frame);
        ScriptedDialogs dialogs;
        for (const QString &file : files) {
            dialogs.answerFile(file);
            frame->openAction->trigger();
        }
        QCOMPARE(dialogs.pending(), 0);
        const QList<PageWindow *> pages = fixture.pages();
        QCOMPARE(pages.size(), files.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QList<PageTooBigBox *> tooBig = pages.at(i)->findChildren<PageTooBigBox *>();
            QCOMPARE(tooBig.size(), 1);
            QVERIFY(tooBig.first()->isVisible());
            if (i % 2 == 0)
                QTest::mouseClick(tooBig.first()->okButton, Qt::LeftButton);
        }
        notePeak();
        closeAllPages(before);
        QCOMPARE(dialogs.unexpected, QStringList());
    }

    QStringList bigFiles(const QString &prefix, int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << dir.filePath(QStringLiteral("%1%2.htm").arg(prefix).arg(i));
            writeFile(files.last(), QByteArray(40000, 'x'));
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        clock.start();
        QVERIFY(dir.isValid());
        smallPage = dir.filePath(QStringLiteral("small.htm"));
        writeFile(smallPage, SmallPage);
        QVERIFY(fixture.start());
        frame = fixture.frame;

        frame->wizardButton->click();
        const QList<PageWizard *> wizards = frame->findChildren<PageWizard *>();
        QCOMPARE(wizards.size(), 1);
        wizard = wizards.first();
        wizard->titleEdit->setText(QStringLiteral("Soak"));

        // One round of everything first, so fonts, styles and caches are in before measuring.
        documentRound(4);
        wizardRound(2);
        refusalRound(bigFiles(QStringLiteral("warm"), 2));
        deliverDeferredDeletes();
        warmingUp = false;

        malloc_trim(0);
        startMemory = residentBytes();
        peakMemory = startMemory;
    }

    void cleanupTestCase()
    {
        fixture.stop();
        frame = nullptr;
        wizard = nullptr;
    }

    void documentWindowsLeaveNothing()
    {
        for (int round = 0; round < 50 && !QTest::currentTestFailed(); ++round)
            documentRound(10);
    }

    void wizardPagesLeaveOnlyTheHiddenWizard()
    {
        Census expected = Census::take(frame);
        for (int round = 0; round < 20 && !QTest::currentTestFailed(); ++round)
            wizardRound(10);
        QTest::mouseClick(wizard->cancelButton, Qt::LeftButton);

        // Cancel hides the wizard, which stays with all its parts while the frame lives.
        QVERIFY(wizard->isHidden());
        ++expected.hiddenWizards;
        deliverDeferredDeletes();
        const QString left = Census::take(frame).differencesFrom(expected);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void refusedFilesLeaveNothing()
    {
        const QStringList files = bigFiles(QStringLiteral("big"), 50);
        for (qsizetype i = 0; i < files.size() && !QTest::currentTestFailed(); i += 5)
            refusalRound(files.mid(i, 5));
    }

    // Last: memory after all of the above.
    void memoryReturnsToItsStart()
    {
        deliverDeferredDeletes();
        malloc_trim(0);
        const qint64 endMemory = residentBytes();
        qInfo("resident memory: start %s, peak %s, end %s; %lld ms since start",
            qPrintable(megabytes(startMemory)), qPrintable(megabytes(peakMemory)),
            qPrintable(megabytes(endMemory)), clock.elapsed());
        QVERIFY(startMemory > 0);
        QVERIFY2(endMemory <= startMemory + startMemory / 10,
            qPrintable(
                QStringLiteral("grew from %1 to %2").arg(megabytes(startMemory), megabytes(endMemory))));
    }
};

CORVANE_TEST_MAIN(TestSoak)
#include "tst_soak.moc"

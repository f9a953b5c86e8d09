#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

// Closing document windows and the frame: the save question and what each answer does.
class TestSavePrompt : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    void newPageAsksAsUntitled()
    {
        TSub *sub = fixture.newPage();
        QPointer<QMdiSubWindow> window = sub->subWindow();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Cancel);
        sub->Close1->trigger();

        QCOMPARE(dialogs.messages.size(), 1);
        const MessageRequest &prompt = dialogs.messages.first();
        QCOMPARE(prompt.text, QStringLiteral("Save \"untitled\"?"));
        QCOMPARE(prompt.title, QStringLiteral("Confirm"));
        QCOMPARE(prompt.icon, QMessageBox::Question);
        QCOMPARE(prompt.buttons.size(), 2);
        QCOMPARE(prompt.buttons.at(0).first, QStringLiteral("&OK"));
        QCOMPARE(prompt.buttons.at(1).first, QStringLiteral("&Cancel"));
        QCOMPARE(prompt.escapeAnswer, QMessageBox::Cancel);
        // Cancel closes without saving.
        QTRY_VERIFY(window.isNull());
        QVERIFY(fixture.pages().isEmpty());
    }

    void okThenCancelledSaveKeepsTheWindow()
    {
        TSub *sub = fixture.newPage();
        QTest::keyClicks(sub->Memo1, QStringLiteral("precious"));
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Ok);
        dialogs.answerFile(std::nullopt);
        sub->subWindow()->close(); // the window's close box
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(fixture.pages(), QList<TSub *> { sub });
        QVERIFY(sub->Memo1->text().contains(QStringLiteral("precious")));
        QVERIFY(sub->Memo1->Modified());
    }

    void okSavesAndCloses()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        fixture.frame->Openen1->trigger();
        TSub *sub = fixture.active();
        QPointer<QMdiSubWindow> window = sub->subWindow();
        QTest::keyClick(sub->Memo1, Qt::Key_End);
        QTest::keyClicks(sub->Memo1, QStringLiteral("er"));

        dialogs.answerMessage(QMessageBox::Ok);
        sub->Close1->trigger();
        QCOMPARE(dialogs.messages.last().text, QStringLiteral("Save \"page.htm\"?"));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(readFile(path), QByteArray("older"));
    }

    void unchangedPageClosesWithoutAQuestion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, QByteArray());
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        fixture.frame->Openen1->trigger();
        QPointer<QMdiSubWindow> window = fixture.active()->subWindow();
        fixture.active()->Close1->trigger();
        QTRY_VERIFY(window.isNull());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void failedSaveInThePromptKeepsTheWindow()
    {
        QTemporaryDir dir;
        TSub *sub = fixture.newPage();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Ok);
        dialogs.answerFile(dir.filePath(QStringLiteral("no/such/folder/page.htm")));
        dialogs.answerError();
        sub->Close1->trigger();
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.messages.last().text.startsWith(QStringLiteral("Cannot create file ")));
        QCOMPARE(fixture.pages(), QList<TSub *> { sub });
        QVERIFY(sub->Memo1->Modified());
    }

    void exitAsksEveryPageMostRecentFirst()
    {
        TSub *first = fixture.newPage();
        TSub *second = fixture.newPage();
        TSub *third = fixture.newPage();
        first->setWindowTitle(QStringLiteral("first"));
        second->setWindowTitle(QStringLiteral("second"));
        third->setWindowTitle(QStringLiteral("third"));
        fixture.frame->clientArea()->setActiveSubWindow(second->subWindow());

        QSignalSpy closed(fixture.frame, &MdiForm::closed);
        ScriptedDialogs dialogs;
        for (int i = 0; i < 3; ++i)
            dialogs.answerMessage(QMessageBox::Cancel);
        fixture.frame->Afsluiten1->trigger();
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({ "Save \"second\"?", "Save \"third\"?", "Save \"first\"?" }));
        QCOMPARE(closed.size(), 1);
    }

    void exitStopsAtAPageThatWasNotSaved()
    {
        TSub *first = fixture.newPage();
        TSub *second = fixture.newPage();
        Q_UNUSED(first);
        Q_UNUSED(second);
        QSignalSpy closed(fixture.frame, &MdiForm::closed);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(QMessageBox::Ok);
        dialogs.answerFile(std::nullopt);
        fixture.frame->close();
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(closed.size(), 0);
        QVERIFY(fixture.frame->isVisible());
        QCOMPARE(fixture.pages().size(), 2);
    }

private:
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestSavePrompt)
#include "tst_saveprompt.moc"

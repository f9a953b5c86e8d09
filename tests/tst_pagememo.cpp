#include "pageformat/error.h"
#include "pageformat/windows1252.h"
#include "platform/pagememo.h"
#include "support/memofixture.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

class TestPageMemo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        memo = showMemo();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
    }
    void cleanup() { delete memo; }

    void linesAddBuildsCrLfText()
    {
        for (const char *line : { "<HTML>", "<BODY>", "", "Enter your text here..." })
            memo->Lines.Add(QString::fromLatin1(line));
        QCOMPARE(memo->text(), QStringLiteral("<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n"));
        QCOMPARE(memo->Lines.Count(), 4);
        QCOMPARE(memo->Lines[3], QStringLiteral("Enter your text here..."));
        QCOMPARE(memo->SelStart(), memo->textLength());
        QVERIFY(memo->Modified());

        memo->setSelStart(18);
        QCOMPARE(memo->SelLength(), 0);
        QCOMPARE(memo->textCursor().block().text(), QStringLiteral("Enter your text here..."));
        QCOMPARE(memo->textCursor().positionInBlock(), 0);
    }

    void linesAddAfterTextWithoutBreak()
    {
        memo->setPlainText(QStringLiteral("abc"));
        memo->Lines.Add(QStringLiteral("def"));
        QCOMPARE(memo->text(), QStringLiteral("abc\r\ndef"));
        QCOMPARE(memo->Lines.Count(), 2);
    }

    void positionsCountLineBreaksAsTwo_data()
    {
        QTest::addColumn<int>("pagePosition");
        QTest::addColumn<int>("documentPosition");
        // "ab\ncd\n\nef": page form "ab\r\ncd\r\n\r\nef"
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("end of first line") << 2 << 2;
        QTest::newRow("between CR and LF") << 3 << 2;
        QTest::newRow("second line") << 4 << 3;
        QTest::newRow("empty line") << 8 << 6;
        QTest::newRow("last line") << 10 << 7;
        QTest::newRow("end") << 12 << 9;
        QTest::newRow("past the end") << 50 << 9;
    }
    void positionsCountLineBreaksAsTwo()
    {
        QFETCH(int, pagePosition);
        QFETCH(int, documentPosition);
        memo->setPlainText(QStringLiteral("ab\ncd\n\nef"));
        QCOMPARE(memo->textLength(), 12);
        QCOMPARE(memo->toDocumentPosition(pagePosition), documentPosition);
        if (pagePosition != 3 && pagePosition <= 12)
            QCOMPARE(memo->toPagePosition(documentPosition), pagePosition);
    }

    void selTextReadsAndReplacesInPageForm()
    {
        memo->setPlainText(QStringLiteral("one\ntwo\nthree"));
        memo->setSelection(1, 7); // "ne\r\ntwo"
        QCOMPARE(memo->SelText(), QStringLiteral("ne\r\ntwo"));
        QVERIFY(memo->setSelText(QStringLiteral("<B>ne\r\ntwo</B>")));
        QCOMPARE(memo->text(), QStringLiteral("o<B>ne\r\ntwo</B>\r\nthree"));
        QCOMPARE(memo->SelLength(), 0);
        QCOMPARE(memo->SelStart(), 1 + 14);
        QVERIFY(memo->Modified());
    }

    void commandIsOneUndoStep()
    {
        memo->setPlainText(QStringLiteral("word"));
        memo->setSelection(0, 4);
        memo->setSelText(QStringLiteral("<I>word</I>"));
        memo->undo();
        QCOMPARE(memo->text(), QStringLiteral("word"));
    }

    void foreignCharactersBecomeReferences_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("held");
        QTest::newRow("windows-1252 letters stay")
            << QStringLiteral("\u20AC\u00E9\u0178") << QStringLiteral("\u20AC\u00E9\u0178");
        QTest::newRow("greek") << QStringLiteral("\u03A9") << QStringLiteral("&#937;");
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600") << QStringLiteral("&#128512;");
        QTest::newRow("line separators")
            << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("no-break space stays") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
    }
    void foreignCharactersBecomeReferences()
    {
        QFETCH(QString, entered);
        QFETCH(QString, held);

        memo->setSelText(entered);
        QCOMPARE(memo->text(), held);

        memo->clear();
        QApplication::clipboard()->setText(entered);
        memo->paste();
        QCOMPARE(memo->text(), held);

        memo->clear();
        typeText(memo, entered.remove(QChar::LineSeparator).remove(QChar::ParagraphSeparator));
        QCOMPARE(memo->text(), QString(held).remove(QLatin1String("\r\n")));
    }

    void altGrTypingIsConvertedToo()
    {
        // Some keyboards and remote desktops report AltGr as Ctrl+Alt; the character still types.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier,
            QStringLiteral("\u03A9"));
        QApplication::sendEvent(memo, &press);
        QCOMPARE(memo->text(), QStringLiteral("&#937;"));
    }

    void encodingNeverDropsACharacter()
    {
        QCOMPARE(Windows1252::encode(u"\u20AC\u0081\u00FF"), QByteArray("\x80\x81\xFF"));
        QCOMPARE(Windows1252::encode(u"a\u03A9\U0001F600"), QByteArray("a&#937;&#128512;"));
        QCOMPARE(
            Windows1252::decode(QByteArray("\x80\x81\x9D\xA0")), QStringLiteral("\u20AC\u0081\u009D\u00A0"));
    }

    void shiftEnterMakesARealLineBreak()
    {
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->text(), QStringLiteral("a\r\nb"));
        QCOMPARE(memo->Lines.Count(), 2);
    }

    // An edit that takes out a line break and puts another in leaves as many lines as before but
    // changes two of them: the view must lay both out again, or undo reads lines it no longer has.
    void lineBreakReplacingALineAndItsBreakThenUndone()
    {
        memo->setPlainText(QStringLiteral("x\n").repeated(5000));
        memo->setSelection(3 * 1542, 3); // a line and its break
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->Lines.Count(), 5000);
        QCOMPARE(memo->Lines[1542], QString());
        memo->setSelection(4619, 1810);
        memo->undo();
        QCOMPARE(memo->text(), QStringLiteral("x\r\n").repeated(5000));
    }

    // Only the caret's line keeps its glyphs from one layout to the next, a long one too: after the caret
    // leaves a line, splits or joins it, no other line holds on to them, and a memo without the
    // keyboard keeps none.
    void onlyTheCaretsLineKeepsItsGlyphs()
    {
        const auto keptLines = [this] {
            QList<int> kept;
            for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
                if (block.layout()->cacheEnabled())
                    kept << block.blockNumber();
            }
            return kept;
        };
        memo->setPlainText(QStringLiteral("one\ntwo\nthree\n") + QString(3000, QLatin1Char('x')));
        memo->setSelStart(0);
        QCOMPARE(keptLines(), QList<int> { 0 });
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(keptLines(), QList<int> { 1 });
        QTest::keyClick(memo, Qt::Key_Return); // at the start of "two": the line moves down
        QCOMPARE(keptLines(), QList<int> { 2 });
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Return); // inside "two": its first part stays
        QCOMPARE(keptLines(), QList<int> { 3 });
        QTest::keyClick(memo, Qt::Key_Backspace); // joined again
        QCOMPARE(keptLines(), QList<int> { 2 });
        QTest::keyClick(memo, Qt::Key_Home);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(keptLines(), QList<int> { 0 });
        QCOMPARE(memo->Lines[0], QStringLiteral("onetwo"));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(keptLines(), QList<int> { 2 });
        memo->clearFocus();
        QCOMPARE(keptLines(), QList<int> {});
        memo->setFocus();
        QCOMPARE(keptLines(), QList<int> { 2 });
        memo->undo();
        memo->setSelStart(0);
        QCOMPARE(keptLines(), QList<int> { 0 });
    }

    void capacityRefusesWhatWouldOverfill()
    {
        const int cap = PageMemo::capacity();
        QCOMPARE(cap, 32758);
        // Fill to two short of the limit: one line break (two characters) still fits, then nothing.
        memo->setPlainText(QString(cap - 2, QLatin1Char('x')));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->textLength(), cap);
        QTest::keyClicks(memo, QStringLiteral("y"));
        QCOMPARE(memo->textLength(), cap);

        QVERIFY(!memo->setSelText(QStringLiteral("z")));
        QCOMPARE(memo->textLength(), cap);

        QApplication::clipboard()->setText(QStringLiteral("paste"));
        memo->paste();
        QCOMPARE(memo->textLength(), cap);

        QString message;
        try {
            memo->Lines.Add(QStringLiteral("line"));
        } catch (const Error &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Unable to insert a line"));
        QCOMPARE(memo->textLength(), cap);

        // Replacing a selection by something no longer is fine even when full.
        memo->setSelection(0, 3);
        QVERIFY(memo->setSelText(QStringLiteral("abc")));
        QCOMPARE(memo->textLength(), cap);
    }

    void menuShortcutsAreLeftToTheMenus()
    {
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        memo->setMenuShortcuts({ QKeySequence(QStringLiteral("Ctrl+C")) });
        memo->setPlainText(QStringLiteral("word"));
        memo->selectAll();
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(memo, &override);
        QVERIFY(!override.isAccepted());
        QKeyEvent copyOverride(QEvent::ShortcutOverride, Qt::Key_X, Qt::ControlModifier);
        QApplication::sendEvent(memo, &copyOverride);
        QVERIFY(copyOverride.isAccepted());
    }

private:
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestPageMemo)
#include "tst_pagememo.moc"

/*
 * Checks how pages in UTF-8 and Windows-1252 are opened, edited, converted and saved, and what the
 * status bar says about them. Most tests write exact bytes to a file in a temporary folder, open
 * it as a page, act on it by typing, clipboard, input method or menu action, and then compare the
 * memo's text, encoding and byte count and the bytes saved. The capacity of 32758 is counted in
 * encoded bytes, so the sizes chosen here sit right at that limit. For the status bar, what is on
 * the screen is compared with a second bar built from plain labels.
 */
#include "app/pagestatus.h"
#include "pageformat/error.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "wizard/pagewizard.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>

namespace {

// Makes a valid UTF-8 page of exactly the given number of bytes. The opening paragraph takes 14 of
// them, so bytes must be at least 14; for 32758 there follow 32744 letters x. The two non-ASCII
// characters are what makes the page count as UTF-8 when it is opened.
QByteArray utf8Page(qsizetype bytes)
{
    // "é" and "€" take two and three bytes; the rest is filled up with ASCII.
    QByteArray page = QByteArray("<p>\xC3\xA9\xE2\x82\xAC</p>\r\n");
    page += QByteArray(bytes - page.size(), 'x');
    return page;
}

// What the frame shows of the status bar now: its pixels on the screen.
QImage onScreen(QStatusBar *bar)
{
    // Grabs from the screen, not with QWidget::grab(), which would have the bar draw itself afresh
    // and so hide remains of an earlier text. The position is that of the bar within its window,
    // as grabWindow() expects. Both image helpers convert to RGB32 so that their results can be
    // compared.
    QWidget *window = bar->window();
    const QPoint at = bar->mapTo(window, QPoint());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), bar->width(), bar->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What a status bar of bar's size, font and palette shows with plain labels of these texts and sizes
// in it, the first on the left.
QImage drawnByLabels(const QStatusBar *bar, const QStringList &texts, const QList<QSize> &sizes)
{
    // Has a window of its own, with no size grip, and copies the look of the real bar. The labels
    // get the sizes of the real ones, so the pictures can differ only in how the texts are drawn.
    // There must be a size for each text.
    QStatusBar reference;
    reference.setSizeGripEnabled(false);
    reference.setFont(bar->font());
    reference.setPalette(bar->palette());
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts.at(i));
        label->setFixedSize(sizes.at(i));
        // The status bar takes the label over and deletes it with itself.
        reference.addPermanentWidget(label);
    }
    reference.resize(bar->size());
    reference.show();
    // A null image equals no picture of a real bar, so a reference window that never appears fails
    // the comparison.
    if (!QTest::qWaitForWindowExposed(&reference))
        return {};
    return reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// UTF-8 pages beside Windows-1252 ones: how a file is read, what typing stores, the capacity in
// bytes, converting a page, and what the status bar shows.
class TestEncodings : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    void filesOpenInTheirEncodingAndSaveBack_data()
    {
        // Each row gives a file's bytes, the text the memo should show and the encoding it should
        // settle on. Rows differ in whether there is a byte order mark, a declaration, or neither,
        // and in whether the bytes are valid UTF-8.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("encoding");
        const QString utf8 = QStringLiteral("UTF-8");
        const QString ansi = QStringLiteral("Windows-1252");
        // The mark does not appear in the text, yet it counts in the file's length and is written
        // back: 17 bytes for 13 characters.
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF<p>Caf\xC3\xA9</p>\r\n")
                                                    << QStringLiteral("<p>Caf\u00E9</p>\r\n") << utf8;
        QTest::newRow("declared UTF-8")
            << QByteArray("<meta charset=\"utf-8\">\r\n<p>Caf\xC3\xA9</p>")
            << QStringLiteral("<meta charset=\"utf-8\">\r\n<p>Caf\u00E9</p>") << utf8;
        // The declaration wins although C3 A9 would be a valid UTF-8 e acute: the two bytes are
        // shown as two characters.
        QTest::newRow("declared ISO-8859-1 holding UTF-8")
            << QByteArray(
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\xC3\xA9")
            << QStringLiteral(
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\u00C3\u00A9")
            << ansi;
        // Without mark or declaration, valid sequences of two, three and four bytes are enough for
        // UTF-8.
        QTest::newRow("undeclared UTF-8") << QByteArray("\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80")
                                          << QStringLiteral("\u00E9 \u20AC \u4E2D \U0001F600") << utf8;
        // ASCII bytes are the same in both encodings; such a page counts as Windows-1252.
        QTest::newRow("pure ASCII") << QByteArray("<p>plain</p>") << QStringLiteral("<p>plain</p>") << ansi;
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9") << QStringLiteral("caf\u00E9") << ansi;
        // Here the declaration loses: E9 with nothing after it is not valid UTF-8, so the page is
        // read one character a byte and no byte is lost on saving.
        QTest::newRow("declares UTF-8, holds a lone E9")
            << QByteArray("<meta charset=utf-8>caf\xE9") << QStringLiteral("<meta charset=utf-8>caf\u00E9")
            << ansi;
        // Exactly at the capacity, so it must still open whole.
        const QByteArray full = utf8Page(32758);
        QTest::newRow("32758 bytes of UTF-8") << full << QString::fromUtf8(full) << utf8;
        // Only the first EF BB BF is the mark; the second is text, and both come back on saving.
        // The literal is split because "a" is a hexadecimal digit and would otherwise be taken
        // into the escape before it. Other literals here are split for the same reason.
        QTest::newRow("UTF-8 text starting with U+FEFF after the mark") << QByteArray(
            "\xEF\xBB\xBF\xEF\xBB\xBF"
            "a\r\n") << QStringLiteral("\uFEFFa\r\n") << utf8;
        // The text control would make these line breaks: one character a byte keeps them.
        QTest::newRow("UTF-8 holding U+2029") << QByteArray("a\xE2\x80\xA9"
                                                            "b \xC3\xA9")
                                              << QStringLiteral("a\u00E2\u20AC\u00A9b \u00C3\u00A9") << ansi;
        // The three bytes become three characters. 90 has no printable character in Windows-1252
        // and is kept as U+0090, so that it can be saved again.
        QTest::newRow("UTF-8 holding U+FDD0") << QByteArray("a\xEF\xB7\x90"
                                                            "b")
                                              << QStringLiteral("a\u00EF\u00B7\u0090b") << ansi;
    }
    void filesOpenInTheirEncodingAndSaveBack()
    {
        // Opens the file, checks what the memo made of it, and saves it without an edit. The file
        // must then be the same byte for byte, whichever encoding was chosen.
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, encoding);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        PageWindow *sub = fixture.openPage(path);
        QCOMPARE(sub->editor()->text(), shown);
        QCOMPARE(sub->editor()->encoding().name(), encoding);
        // Counted in the file's bytes, including a mark, and not in characters.
        QCOMPARE(sub->editor()->fileLength(), bytes.size());
        QCOMPARE(commandsFor(sub)->utf8Action->isChecked(), encoding == QLatin1String("UTF-8"));
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(readFile(path), bytes);
    }

    void onePastTheCapacityIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // One byte more than the largest page that opens.
        writeFile(path, utf8Page(32759));
        ScriptedDialogs dialogs;
        // Both answers are queued before the action, in the order the dialogs come: the file
        // dialog, then the error.
        dialogs.answerFile(path);
        dialogs.answerError();
        fixture.frame->openAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Text greater than 32K.") });
        // A page window is still active after the refusal, but nothing of the file is in it, not
        // even a part that would fit.
        QVERIFY(fixture.active()->editor()->text().isEmpty());
    }

    // The byte order mark is part of the file a page saves to: a page over the capacity by the mark's
    // bytes is refused, its LF line breaks counted as the one byte each they write.
    void byteOrderMarkCountsAtOpen_data()
    {
        QTest::addColumn<int>("over");
        QTest::newRow("at the capacity") << 0;
        QTest::newRow("1 byte over") << 1;
        QTest::newRow("2 bytes over") << 2;
        QTest::newRow("3 bytes over") << 3;
    }
    void byteOrderMarkCountsAtOpen()
    {
        QFETCH(int, over);
        // 3 bytes of mark, 32752 + over letters and 3 line breaks make 32758 + over. Without the
        // mark all four rows would fit, so a refusal shows that the mark is counted. If each LF
        // were counted as two bytes, the row at the capacity would be refused as well.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QByteArray(32752 + over, 'x') + "\n\n\n";
        QCOMPARE(bytes.size(), PageFile::TextLimit + over);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        if (over)
            dialogs.answerError();
        fixture.frame->openAction->trigger();
        // All queued answers were used, so in the rows over the capacity the error really came up.
        QCOMPARE(dialogs.pending(), 0);
        if (over) {
            QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Text greater than 32K.") });
            QVERIFY(fixture.active()->editor()->text().isEmpty());
        } else {
            QCOMPARE(fixture.active()->editor()->fileLength(), PageFile::TextLimit);
        }
    }

    // What a typed character becomes depends on the page's encoding, never a byte of the other one.
    void typingStoresThePagesEncoding_data()
    {
        // typed is put in behind the page's first two characters; saved is what it should add to
        // the file. The same letters appear under both encodings: e acute is C3 A9 in one and E9
        // in the other, and omega, which Windows-1252 lacks, becomes its reference.
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("omega, UTF-8") << true << QStringLiteral("\u03A9") << QByteArray("\xCE\xA9");
        QTest::newRow("e acute, UTF-8") << true << QStringLiteral("\u00E9") << QByteArray("\xC3\xA9");
        QTest::newRow("emoji, UTF-8")
            << true << QStringLiteral("\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
        QTest::newRow("omega, Windows-1252") << false << QStringLiteral("\u03A9") << QByteArray("&#937;");
        QTest::newRow("e acute, Windows-1252") << false << QStringLiteral("\u00E9") << QByteArray("\xE9");
    }
    void typingStoresThePagesEncoding()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // The page is a euro sign and a colon, which settles the encoding at opening: E2 82 AC is
        // valid UTF-8, a lone 80 is not. Plain ASCII would open as Windows-1252 in both cases.
        const QByteArray before = utf8 ? QByteArray("\xE2\x82\xAC:") : QByteArray("\x80:");
        writeFile(path, before);
        PageWindow *sub = fixture.openPage(path);
        QTest::keyClick(sub->editor(), Qt::Key_End);
        typeText(sub->editor(), typed);
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(readFile(path), before + saved);
    }

    // A UTF-8 page's capacity is counted in the bytes of its file: 32757 bytes take one more byte,
    // not two.
    void utf8CapacityInBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // One byte below the capacity. The e acute needs two and would make 32759.
        writeFile(path, utf8Page(32757));
        PageWindow *sub = fixture.openPage(path);
        PageMemo *memo = sub->editor();
        QCOMPARE(memo->fileLength(), 32757);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // Kept for comparison: after each refused edit the text must be this again.
        const QString full = memo->text();
        typeText(memo, QStringLiteral("\u00E9"));
        QCOMPARE(memo->text(), full);
        QApplication::clipboard()->setText(QStringLiteral("\u00E9"));
        memo->paste();
        // The same letter by four ways, each with its own answer: typing and pasting leave the
        // text alone, setSelText() returns false, and Lines.Add() throws an Error.
        QVERIFY(!memo->setSelText(QStringLiteral("\u00E9")));
        QVERIFY_THROWS_EXCEPTION(Error, memo->Lines.Add(QStringLiteral("\u00E9")));
        QCOMPARE(memo->text(), full);
        // One ASCII byte still fits and fills the page to 32758, which then has to save in full.
        typeText(memo, QStringLiteral("y"));
        QCOMPARE(memo->fileLength(), 32758);
        QCOMPARE(memo->text(), full + QStringLiteral("y"));
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(QFileInfo(path).size(), 32758);
    }

    // The bytes a UTF-8 page holds, which its capacity and the status bar go by, follow every edit:
    // also one that cuts a surrogate pair in two or joins its halves again, and text that Qt turns
    // into line breaks.
    void utf8ByteCountFollowsEveryEdit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path,
            "a\xF0\x9F\x98\x80"
            "b\r\n\xC3\xA9");
        PageMemo *memo = fixture.openPage(path)->editor();
        QCOMPARE(memo->encoding().name(), QStringLiteral("UTF-8"));
        // Selects by document positions through a QTextCursor and not by the memo's page
        // positions. A line break counts as one here, and a position between the halves of a pair
        // can be asked for.
        const auto select = [memo](int from, int to) {
            QTextCursor cursor(memo->document());
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            memo->setTextCursor(cursor);
        };
        const auto paste = [memo](const QString &text) {
            QApplication::clipboard()->setText(text);
            memo->paste();
        };
        // Document positions: 'x' 0, 'a' 1, the emoji's halves 2 and 3, 'b' 4.
        const std::pair<const char *, std::function<void()>> edits[] = {
            { "typed", [&] { select(0, 0), typeText(memo, QStringLiteral("x")); } },
            { "line breaks pasted",
                [&] { select(1, 1), paste(QStringLiteral("1\u20292\r3\uFDD04\u00E9")); } },
            { "undone", [&] { memo->undo(); } },
            { "typed between the pair's halves", [&] { select(3, 3), typeText(memo, QStringLiteral("y")); } },
            { "the halves joined again", [&] { QTest::keyClick(memo, Qt::Key_Backspace); } },
            { "a selection that ends inside the pair replaced",
                [&] { select(1, 3), typeText(memo, QStringLiteral("z")); } },
            { "an emoji pasted", [&] { select(0, 0), paste(QStringLiteral("\U0001F600")); } },
            { "undone again", [&] { memo->undo(); } },
            { "redone", [&] { memo->redo(); } },
        };
        // The edits run in this order on one page, each on the text the last one left, so moving
        // or removing one shifts the positions of those after it. After each, the count the memo
        // keeps is compared with the size of its whole text encoded anew; the edit's name is the
        // failure message.
        for (const auto &[name, edit] : edits) {
            edit();
            QVERIFY2(memo->fileLength() == memo->encoding().encode(memo->text()).size(), name);
        }
    }

    // No edit leaves half of a surrogate pair alone, wherever a selection or an input method's range
    // was asked to start or end.
    void editsNeverCutASurrogatePair_data()
    {
        // start and length are the selection asked for. With a length above 0 the test presses
        // Backspace and the replacement columns are not used. With length 0 it sends an input
        // method commit, whose replacementStart counts from the caret.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("replacementStart");
        QTest::addColumn<int>("replacementLength");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("expected");
        // Page positions: 'a' 0, the emoji's halves 1 and 2, 'b' 3; an input method's commit at the
        // caret, or a Backspace on the selection.
        const QString x = QStringLiteral("x");
        // Position 2 lies inside the pair. The caret is expected to go in front of it, so x lands
        // between "a" and the emoji.
        QTest::newRow("caret between the halves") << 2 << 0 << 0 << 0 << x << QStringLiteral("ax\U0001F600b");
        // Asks for "a" and the high half; the low half goes with them, which leaves only "b".
        QTest::newRow("selection ending between the halves, deleted")
            << 0 << 2 << 0 << 0 << QString() << QStringLiteral("b");
        // Asks for the low half and "b"; the high half goes as well, which leaves only "a".
        QTest::newRow("selection starting between the halves, deleted")
            << 2 << 2 << 0 << 0 << QString() << QStringLiteral("a");
        // From caret 3, one back and one long is position 2, the low half alone. The whole emoji
        // is replaced.
        QTest::newRow("input method replacing the low half")
            << 3 << 0 << -1 << 1 << x << QStringLiteral("axb");
        // The mirror case: from caret 1 the range is position 1, the high half, and again the
        // whole emoji is replaced.
        QTest::newRow("input method replacing the high half")
            << 1 << 0 << 0 << 1 << x << QStringLiteral("axb");
        // An empty commit with a range only deletes; the pair goes as one.
        QTest::newRow("input method deleting the low half")
            << 3 << 0 << -1 << 1 << QString() << QStringLiteral("ab");
    }
    void editsNeverCutASurrogatePair()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, replacementStart);
        QFETCH(int, replacementLength);
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path,
            "a\xF0\x9F\x98\x80"
            "b");
        PageWindow *sub = fixture.openPage(path);
        PageMemo *memo = sub->editor();
        memo->setSelection(start, length);
        if (length > 0) {
            QTest::keyClick(memo, Qt::Key_Backspace);
        } else {
            // An event without preedit text, carrying just the commit. sendEvent() delivers it at
            // once, so the event can live on the stack and the result can be read right after.
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(committed, replacementStart, replacementLength);
            QApplication::sendEvent(memo, &commit);
        }
        QCOMPARE(memo->text(), expected);
        QCOMPARE(memo->fileLength(), expected.toUtf8().size());
        commandsFor(sub)->saveAction->trigger();
        // Half a pair has no UTF-8 form of its own, so one left behind would show in the saved
        // bytes too.
        QCOMPARE(readFile(path), expected.toUtf8());
    }

    void convertingBothWaysWithUndo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // Two omegas side by side: each becomes its own reference.
        writeFile(path, "\xCE\xA9\xCE\xA9 \xC3\xA9");
        PageWindow *sub = fixture.openPage(path);
        PageMemo *memo = sub->editor();
        QCOMPARE(memo->encoding().name(), QStringLiteral("UTF-8"));

        // Windows-1252 has e acute but no omega, so only the omegas are turned into references.
        commandsFor(sub)->windows1252Action->trigger();
        QCOMPARE(memo->encoding().name(), QStringLiteral("Windows-1252"));
        QVERIFY(commandsFor(sub)->windows1252Action->isChecked());
        QCOMPARE(memo->text(), QStringLiteral("&#937;&#937; \u00E9"));
        QVERIFY(memo->Modified());
        // One undo takes back the text, the encoding, the menu's check mark and the modified mark
        // together, so the conversion has to be a single undo step.
        memo->undo();
        QCOMPARE(memo->encoding().name(), QStringLiteral("UTF-8"));
        QVERIFY(commandsFor(sub)->utf8Action->isChecked());
        QCOMPARE(memo->text(), QStringLiteral("\u03A9\u03A9 \u00E9"));
        QVERIFY(!memo->Modified());
        memo->redo();
        QCOMPARE(memo->text(), QStringLiteral("&#937;&#937; \u00E9"));
        commandsFor(sub)->saveAction->trigger();
        // The page is saved in the encoding the redo brought back: e acute is the one byte E9.
        QCOMPARE(readFile(path), QByteArray("&#937;&#937; \xE9"));

        // Back to UTF-8: the text stays as it is, its bytes change.
        commandsFor(sub)->utf8Action->trigger();
        QCOMPARE(memo->encoding().name(), QStringLiteral("UTF-8"));
        QCOMPARE(memo->text(), QStringLiteral("&#937;&#937; \u00E9"));
        // The text is unchanged, but the file would no longer be: E9 becomes C3 A9. That is why
        // the page counts as modified.
        QVERIFY(memo->Modified());
        commandsFor(sub)->saveAction->trigger();
        QCOMPARE(readFile(path), QByteArray("&#937;&#937; \xC3\xA9"));
        // Saving does not clear the undo history: the conversion can still be taken back after it.
        memo->undo();
        QCOMPARE(memo->encoding().name(), QStringLiteral("Windows-1252"));
    }

    // A conversion whose result the page cannot hold is refused whole.
    void conversionPastTheCapacityIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("toUtf8");
        // 8000 omegas are 16000 bytes, 56000 as references.
        QTest::newRow("references too long for Windows-1252")
            << QByteArray("\xCE\xA9").repeated(8000) << false;
        // 20000 e-acutes are 20000 bytes, 40000 in UTF-8.
        QTest::newRow("letters too long for UTF-8") << QByteArray("\xE9").repeated(20000) << true;
    }
    void conversionPastTheCapacityIsRefused()
    {
        // Both pages open without trouble and outgrow 32758 bytes only when converted: each
        // two-byte omega would become the six characters of its reference, 48000 bytes in all, and
        // each E9 would double.
        QFETCH(QByteArray, bytes);
        QFETCH(bool, toUtf8);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        PageWindow *sub = fixture.openPage(path);
        const QString before = sub->editor()->text();
        const QString encoding = sub->editor()->encoding().name();
        (toUtf8 ? commandsFor(sub)->utf8Action : commandsFor(sub)->windows1252Action)->trigger();
        QCOMPARE(sub->editor()->text(), before);
        QCOMPARE(sub->editor()->encoding().name(), encoding);
        // Triggering a checkable action can move the check mark to it, so a refusal has to leave
        // the mark on the encoding the page really has.
        QCOMPARE(commandsFor(sub)->utf8Action->isChecked(), encoding == QLatin1String("UTF-8"));
        QVERIFY(!sub->editor()->Modified());
        // A conversion done and then taken back would leave a step in the history; the refusal
        // leaves none.
        QVERIFY(!sub->editor()->document()->isUndoAvailable());
    }

    void newAndWizardPagesAreWindows1252()
    {
        PageWindow *page = fixture.newPage();
        QCOMPARE(page->editor()->encoding().name(), QStringLiteral("Windows-1252"));
        // The menu must agree with the encoding the memo reports.
        QVERIFY(commandsFor(page)->windows1252Action->isChecked());
    }

    // A UTF-8 text file imported into a wizard page: what Windows-1252 cannot hold becomes a reference.
    void wizardImportsUtf8()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        writeFile(text,
            "Gr\xC3\xBC\xC3\x9F"
            "e \xCE\xA9\r\n");
        ScriptedDialogs dialogs;
        PageWizard *wizard = fixture.newWizard(false);
        // Queued before the click, because the file dialog runs inside it.
        dialogs.answerFile(text);
        wizard->importButton->click();
        // The page made from the wizard is the active one afterwards.
        wizard->okButton->click();
        PageWindow *page = fixture.active();
        QVERIFY(page);
        // U umlaut and sharp s exist in Windows-1252 and stay letters. Omega does not and becomes
        // 937 in decimal.
        QVERIFY(page->editor()->text().contains(QStringLiteral("\r\nGr\u00FC\u00DFe &#937;\r\n")));
        wizard->close();
    }

    void statusBarFollowsTheCaretAndThePage()
    {
        PageStatus *status = fixture.frame->pageStatus;
        // Collects three of the bar's texts so that one comparison covers them. It is called again
        // on each try below, as the bar may follow the page a little later.
        const auto shown = [status] {
            return QStringList { status->position(), status->encoding(), status->bytes() };
        };
        QTRY_COMPARE(shown(), QStringList({ QString(), QString(), QString() }));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // 53 bytes: "ab" and its break are 4, the tab 1, the emoji 4 and the rest 44.
        const QByteArray bytes = "ab\r\n\t\xF0\x9F\x98\x80x long line to be wrapped in a narrow window";
        writeFile(path, bytes);
        const auto used = [](qsizetype n) { return QStringLiteral("%1 / 32758 bytes").arg(n); };
        PageWindow *utf8 = fixture.openPage(path);
        QTRY_COMPARE(shown(),
            QStringList({ QStringLiteral("Line 1, Col 1"), QStringLiteral("UTF-8"), used(bytes.size()) }));
        // A tab and a character outside the BMP are one column each.
        utf8->editor()->setSelStart(4 + 3 * 1);
        QTRY_COMPARE(status->position(), QStringLiteral("Line 2, Col 3"));
        // Word Wrap shows rows; the line stays the page's own.
        commandsFor(utf8)->wordWrapAction->trigger();
        utf8->subWindow()->resize(120, 200);
        QTest::keyClick(utf8->editor(), Qt::Key_End, Qt::ControlModifier);
        // Tab, emoji and 44 letters are 46 columns, which puts the caret in column 47.
        QTRY_COMPARE(status->position(), QStringLiteral("Line 2, Col 47"));
        typeText(utf8->editor(), QStringLiteral("\u00E9"));
        // The e acute is one column but two bytes, 55 in all.
        QTRY_COMPARE(shown(),
            QStringList(
                { QStringLiteral("Line 2, Col 48"), QStringLiteral("UTF-8"), used(bytes.size() + 2) }));

        // A new page's caret is on its fourth line. In Windows-1252 a character is one byte, so
        // the text's length serves as the byte count.
        PageWindow *fresh = fixture.newPage();
        QTRY_COMPARE(shown(),
            QStringList({ QStringLiteral("Line 4, Col 1"), QStringLiteral("Windows-1252"),
                used(fresh->editor()->text().size()) }));
        // Going back to the first page must bring its own values back, with no edit or caret move
        // to prompt it.
        fixture.frame->clientArea()->setActiveSubWindow(utf8->subWindow());
        QTRY_COMPARE(status->encoding(), QStringLiteral("UTF-8"));

        for (PageWindow *page : { fresh, utf8 }) {
            // Cleared first so that closing does not ask about saving. With the last page gone the
            // texts are empty again.
            page->editor()->setModified(false);
            commandsFor(page)->closeAction->trigger();
        }
        QTRY_COMPARE(shown(), QStringList({ QString(), QString(), QString() }));
    }

    // The labels come with the first page: the bar keeps its height, so the page windows' area does not
    // move, and each label holds its longest text in the font it is drawn in.
    void theFirstPageLeavesTheStatusBarsHeight()
    {
        // The heights mean something only once the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(fixture.frame));
        QWidget *bar = fixture.frame->statusBar();
        // Both heights are taken before the first page is there, as the measure for those after
        // it.
        const int emptyHeight = bar->height();
        const int clientHeight = fixture.frame->clientArea()->height();
        fixture.newPage();
        PageStatus *status = fixture.frame->pageStatus;
        // Waits for the labels to be filled; measured earlier, the bar could still be in its empty
        // state.
        QTRY_COMPARE(status->position(), QStringLiteral("Line 4, Col 1"));
        QTRY_COMPARE(bar->height(), emptyHeight);
        QCOMPARE(fixture.frame->clientArea()->height(), clientHeight);
        // In the order of the labels: position, encoding, line breaks and bytes. The loop pairs
        // them by index, so a new or moved label needs the same change here.
        const QString widest[] = { PageStatus::positionText(99999, 99999), QStringLiteral("Windows-1252"),
            QStringLiteral("CR LF"), QStringLiteral("32758 / 32758 bytes") };
        for (int i = 0; i < 4; ++i) {
            const QLabel *label = status->labels().at(i);
            QCOMPARE(label->parentWidget(), bar);
            QVERIFY(label->isVisible());
            // Taken from each label and not from the bar, since the text must fit in the font the
            // label really draws with.
            const QFontMetrics metrics = label->fontMetrics();
            QVERIFY(metrics.horizontalAdvance(widest[i]) <= label->contentsRect().width());
            QVERIFY(metrics.height() <= label->contentsRect().height());
        }
        fixture.active()->editor()->setModified(false);
    }

    // After keys on a page the status bar shows, pixel for pixel, what plain labels of the texts it
    // should show draw in a status bar of its own; a screen reader reads each of them.
    void theStatusBarShowsItsTextsAfterKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<p>one</p>\r\n<p>two</p>\r\n");
        PageWindow *page = fixture.openPage(path);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.frame));
        QStatusBar *bar = fixture.frame->statusBar();
        // Read at the moment of comparison, so the reference labels have the sizes the real ones
        // have then.
        const auto sizes = [this] {
            QList<QSize> sizes;
            for (const QLabel *label : fixture.frame->pageStatus->labels())
                sizes << label->size();
            return sizes;
        };
        // The names a screen reader gets for the bar's children, in order. Without an accessible
        // interface the list stays empty and the comparison fails.
        const auto spoken = [bar] {
            QStringList names;
            QAccessibleInterface *status = QAccessible::queryAccessibleInterface(bar);
            for (int i = 0; status && i < status->childCount(); ++i)
                names << status->child(i)->text(QAccessible::Name);
            return names;
        };
        QTRY_COMPARE(fixture.frame->pageStatus->position(), QStringLiteral("Line 1, Col 1"));

        QTest::keyClick(page->editor(), Qt::Key_Down);
        QTest::keyClick(page->editor(), Qt::Key_End);
        QTest::keyClicks(page->editor(), QStringLiteral("ab"));
        QStringList shown { QStringLiteral("Line 2, Col 13"), QStringLiteral("Windows-1252"),
            QStringLiteral("CR LF"), QStringLiteral("26 / 32758 bytes") };
        // Both pictures are made again on each try until they agree, because the bar is painted
        // from the event loop some time after the keys.
        QTRY_COMPARE(onScreen(bar), drawnByLabels(bar, shown, sizes()));
        QCOMPARE(spoken(), shown);

        // Shorter texts leave nothing of the longer ones behind.
        QTest::keyClick(page->editor(), Qt::Key_Backspace);
        QTest::keyClick(page->editor(), Qt::Key_Home);
        // Backspace takes one byte, 25, and Home goes to column 1, one digit shorter than before.
        shown = QStringList { QStringLiteral("Line 2, Col 1"), QStringLiteral("Windows-1252"),
            QStringLiteral("CR LF"), QStringLiteral("25 / 32758 bytes") };
        QTRY_COMPARE(onScreen(bar), drawnByLabels(bar, shown, sizes()));
        QCOMPARE(spoken(), shown);
        page->editor()->setModified(false);
    }

private:
    // A frame is started for each test and stopped after it, so no page or encoding carries over
    // to the next.
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestEncodings)
#include "tst_encodings.moc"

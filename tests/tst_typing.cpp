/*
 * Types, commits, pastes, drops and undoes text in a shown PageMemo and checks what the page then
 * holds. A character that Windows-1252 cannot store is expected as a numeric character reference,
 * and an input that would take the page past PageMemo::capacity() is expected to be refused whole.
 * The capacity tests call fill() to leave an exact number of free characters, send an input, and
 * compare the page's ending or, after a refusal, the whole state. init() makes a new memo for each
 * test row and empties the clipboard; cleanup() deletes the memo.
 */
#include "pageformat/encoding.h"
#include "pageformat/linebreaks.h"
#include "pageformat/windows1252.h"
#include "platform/pagememo.h"
#include "support/memofixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>

#include <algorithm>

namespace {

// Every test page ends in "x", a line break and "END"; the caret starts before "END".
const QLatin1String Ending("x\r\nEND");

bool storable(const QString &text)
{
    // Whole code points are judged, so a surrogate pair counts as the one character it stands for
    // and not as two halves.
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(
        codePoints.begin(), codePoints.end(), [](uint c) { return Windows1252::isStorable(c); });
}

// What a refused input must leave as it was.
struct MemoState
{
    // Line breaks are CR LF here, and the two selection numbers count in this text, so a break is
    // two characters to them.
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool modified = false;
};

// The result holds copies, so it still gives the old state after the memo has changed.
MemoState stateOf(const PageMemo *memo)
{
    return { memo->text(), memo->SelStart(), memo->SelLength(), memo->Modified() };
}

// The short ending is compared first, so a difference there is reported in a few characters and
// not within a whole page. This is a macro because a failing QCOMPARE returns from the function it
// stands in, which has to be the test itself. The do-while makes it a single statement, as an
// unbraced if with an else needs.
#define COMPARE_STATE(memo, state)                                                                           \
    do {                                                                                                     \
        QCOMPARE((memo)->text().right(Ending.size()), (state).text.right(Ending.size()));                    \
        QCOMPARE((memo)->text(), (state).text);                                                              \
        QCOMPARE((memo)->SelStart(), (state).selStart);                                                      \
        QCOMPARE((memo)->SelLength(), (state).selLength);                                                    \
        QCOMPARE((memo)->Modified(), (state).modified);                                                      \
    } while (false)

// The page before its ending is as it was; the ending is compared whole.
#define COMPARE_ENDING(memo, page, ending)                                                                   \
    do {                                                                                                     \
        const QString now = (memo)->text();                                                                  \
        const qsizetype kept = (page).size() - Ending.size();                                                \
        QCOMPARE(now.left(kept), (page).left(kept));                                                         \
        QCOMPARE(now.mid(kept), QString(ending));                                                            \
    } while (false)

// Bytes that text takes once it is in a Windows-1252 page.
int needs(const QString &held)
{
    // Breaks become single line feeds first and are then counted as the two bytes of CR LF: three
    // letters with two breaks between them give 3 + 4 = 7. Windows-1252 has one byte to a
    // character, so the result can be handed to fill() as a number of characters.
    const Encoding page = Encoding::windows1252();
    return int(page.fileLength(page.toStorable(LineBreaks::toLineFeeds(held)), LineBreak::crLf()));
}

// The rooms in which something that needs `needed` characters is refused: a full page and one short.
QList<int> refusingRooms(int needed)
{
    // For 7 this gives 0 and 6. For 1 both rooms would be 0, so the case is listed once.
    return needed > 1 ? QList<int> { 0, needed - 1 } : QList<int> { 0 };
}

void sendKey(PageMemo *memo, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // The text is passed beside the key code, so a character that has no Qt key can be typed with
    // Key_unknown.
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key(key), text, modifiers);
}

// Drags text from outside over the start of the last line and drops it there; true when the memo
// accepted the drop.
bool dropText(PageMemo *memo, const QString &text)
{
    // A separate cursor finds the spot, so the memo's own caret and selection stay as the test set
    // them.
    QTextCursor target(memo->document());
    target.movePosition(QTextCursor::End);
    target.movePosition(QTextCursor::StartOfBlock);
    // The rectangle is in viewport coordinates, so the drag events go to the viewport and not to
    // the memo.
    const QPoint at = memo->cursorRect(target).center();
    // The events hold just a pointer to this object, so it has to outlive the three of them.
    QMimeData data;
    data.setText(text);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop come in the order of a real drag, in which the target says before the
    // drop whether it would take the data.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    return drop.isAccepted();
}

// The replacement starts at an offset from the caret, negative for before it. Start and length are
// document positions, in which a line break is one, while the page's length counts it as two. A
// preedit text leaves a new composition open after the commit.
void commit(PageMemo *memo, const QString &text, int replacementStart = 0, int replacementLength = 0,
    const QString &preedit = QString())
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(text, replacementStart, replacementLength);
    QApplication::sendEvent(memo, &event);
}

} // namespace

class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new memo for each row keeps overwrite mode, undo history and selection from reaching
        // the next one.
        memo = showMemo();
        QVERIFY(QTest::qWaitForWindowExposed(memo));
        // The clipboard belongs to the application and outlives the memo. commandKeysStillWork()
        // expects it empty in the rows that put nothing on it.
        QApplication::clipboard()->clear();
    }
    void cleanup() { delete memo; }

    void typedTextIsConvertedAndChecked_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("zero width space")
            << int(Qt::Key_unknown) << none << QStringLiteral("\u200B") << QStringLiteral("&#8203;");
        QTest::newRow("left-to-right mark")
            << int(Qt::Key_unknown) << none << QStringLiteral("\u200E") << QStringLiteral("&#8206;");
        QTest::newRow("byte order mark")
            << int(Qt::Key_unknown) << none << QStringLiteral("\uFEFF") << QStringLiteral("&#65279;");
        QTest::newRow("private use") << int(Qt::Key_unknown) << none << QStringLiteral("\uE000")
                                     << QStringLiteral("&#57344;");
        // Ctrl+Shift still types a format character, while Ctrl+Shift with the letter B, in the
        // next table, is left to the window.
        QTest::newRow("format character with Ctrl+Shift")
            << int(Qt::Key_unknown) << (ctrl | Qt::ShiftModifier) << QStringLiteral("\u200C")
            << QStringLiteral("&#8204;");
        QTest::newRow("letter with Ctrl+Meta")
            << int(Qt::Key_A) << (ctrl | Qt::MetaModifier) << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("Greek with Ctrl+Meta") << int(Qt::Key_unknown) << (ctrl | Qt::MetaModifier)
                                              << QStringLiteral("\u03A9") << QStringLiteral("&#937;");
        QTest::newRow("keypad digit with Ctrl")
            << int(Qt::Key_5) << (ctrl | Qt::KeypadModifier) << QStringLiteral("5") << QStringLiteral("5");
        // The euro sign is part of Windows-1252 and stays as it is. The omega of the next row is
        // not, so it becomes a decimal reference: hexadecimal 3A9 is 937.
        QTest::newRow("letter with Ctrl+Alt (AltGr)") << int(Qt::Key_E) << (ctrl | Qt::AltModifier)
                                                      << QStringLiteral("\u20AC") << QStringLiteral("\u20AC");
        QTest::newRow("Greek with Ctrl+Alt (AltGr)") << int(Qt::Key_unknown) << (ctrl | Qt::AltModifier)
                                                     << QStringLiteral("\u03A9") << QStringLiteral("&#937;");
        // Two UTF-16 units have to become one reference and not two: hexadecimal 1F600 is 128512,
        // which takes nine characters with its punctuation.
        QTest::newRow("outside the BMP")
            << int(Qt::Key_unknown) << none << QStringLiteral("\U0001F600") << QStringLiteral("&#128512;");
        QTest::newRow("tab") << int(Qt::Key_Tab) << none << QStringLiteral("\t") << QStringLiteral("\t");
    }
    void typedTextIsConvertedAndChecked()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        const int needed = needs(held);

        // The room is exactly what the input needs, so a check that is too strict by one would
        // refuse it here.
        fill(needed);
        const QString page = memo->text();
        sendKey(memo, key, modifiers, typed);
        COMPARE_ENDING(memo, page, QLatin1String("x\r\n") + held + QLatin1String("END"));
        QCOMPARE(memo->textLength(), PageMemo::capacity());
        QVERIFY(storable(memo->text()));
        // The caret stood before the three letters of END, at size - 3. It has to end up behind
        // the whole inserted text, so one key press may move it by seven or more.
        QCOMPARE(memo->SelStart(), page.size() - 3 + needed);
        QVERIFY(memo->Modified());

        // With 6 characters free, a reference of 7 must not go in even in part, since a cut-off
        // reference would stay in the page as stray text.
        for (int room : refusingRooms(needed)) {
            fill(room);
            const MemoState before = stateOf(memo);
            sendKey(memo, key, modifiers, typed);
            COMPARE_STATE(memo, before);
            QCOMPARE(memo->textLength(), PageMemo::capacity() - room);
        }
    }

    void keysThatDoNotTypeAreLeftToTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << QStringLiteral("b");
        QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << (ctrl | Qt::ShiftModifier) << QStringLiteral("B");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QStringLiteral("\t");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << QStringLiteral("\x1b");
        QTest::newRow("control character")
            << int(Qt::Key_unknown) << Qt::KeyboardModifiers() << QStringLiteral("\x01");
        // Half a surrogate pair is no character by itself, so unlike the full pair in the table
        // above it is not typed.
        QTest::newRow("lone surrogate")
            << int(Qt::Key_unknown) << Qt::KeyboardModifiers() << QString(QChar(0xD800));
    }
    void keysThatDoNotTypeAreLeftToTheWindow()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        // A hundred free characters rule out a full page as the reason why nothing goes in.
        fill(100);
        const MemoState before = stateOf(memo);
        // The event is built by hand so that its accepted flag can be read afterwards. A new key
        // event counts as accepted, so the memo has to ignore it actively for the check to pass.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(memo, &press);
        QVERIFY(!press.isAccepted());
        COMPARE_STATE(memo, before);
    }

    void commandKeysStillWork_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("newSelStart");
        QTest::addColumn<int>("newSelLength");
        QTest::addColumn<QString>("newClipboard");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        // Eight characters with the caret at 4, behind the X: Ctrl+A therefore selects 8, and
        // Shift+End the last 4.
        const QString page = QStringLiteral("oneX two");
        // The page is "one two" with "X" typed after "one".
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 4 << 0 << QString()
                                   << QStringLiteral("one two") << 3 << 0 << QString();
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 4 << 0 << QString()
                                << QStringLiteral("oneXtwo") << 4 << 0 << QString();
        QTest::newRow("Ctrl+Z undoes the typing")
            << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << 4 << 0 << QString()
            << QStringLiteral("one two") << 3 << 0 << QString();
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << 4 << 0
                                << QString() << page << 0 << 8 << QString();
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 4 << 0 << QString() << page << 3 << 0
                              << QString();
        QTest::newRow("Shift+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4 << 0
                                   << QString() << page << 4 << 4 << QString();
        QTest::newRow("Ctrl+Insert copies")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 3 << QString()
            << page << 0 << 3 << QStringLiteral("one");
        // The clipboard keeps the raw character while the page gets its reference of seven
        // characters, so the caret goes from 4 to 11.
        QTest::newRow("Shift+Insert pastes, converted")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4 << 0
            << QStringLiteral("\u200B") << QStringLiteral("oneX&#8203; two") << 11 << 0
            << QStringLiteral("\u200B");
        QTest::newRow("Shift+Delete cuts")
            << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 5 << 3 << QString()
            << QStringLiteral("oneX ") << 5 << 0 << QStringLiteral("two");
    }
    void commandKeysStillWork()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(int, newSelStart);
        QFETCH(int, newSelLength);
        QFETCH(QString, newClipboard);

        // Setting the text starts a new undo history, so Ctrl+Z has just the X to take back.
        memo->setPlainText(QStringLiteral("one two"));
        memo->setSelStart(3);
        QTest::keyClicks(memo, QStringLiteral("X"));
        QCOMPARE(memo->text(), QStringLiteral("oneX two"));
        memo->setSelection(selStart, selLength);
        // An empty column leaves the clipboard as init() cleared it.
        if (!clipboard.isEmpty())
            QApplication::clipboard()->setText(clipboard);

        QTest::keyClick(memo, Qt::Key(key), modifiers);
        QCOMPARE(memo->text(), text);
        QCOMPARE(memo->SelStart(), newSelStart);
        QCOMPARE(memo->SelLength(), newSelLength);
        QCOMPARE(QApplication::clipboard()->text(), newClipboard);
    }

    void overwriteModeTypesOverTheNextCharacter_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("atLineEnd");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        // Typing over a letter frees one character, so a plain letter fits a full page. A
        // reference of 7 still needs 6 more: it is refused with no room and fits exactly with 6.
        QTest::newRow("full page, letter over a letter")
            << 0 << false << QStringLiteral("y") << QStringLiteral("x\r\nyND");
        QTest::newRow("full page, reference over a letter")
            << 0 << false << QStringLiteral("\u200B") << QString(Ending);
        QTest::newRow("reference over a letter, just room")
            << 6 << false << QStringLiteral("\u200B") << QStringLiteral("x\r\n&#8203;ND");
        // A line break is not typed over, so at a line end the letter needs a free character of
        // its own.
        QTest::newRow("full page, letter at a line end")
            << 0 << true << QStringLiteral("y") << QString(Ending);
        QTest::newRow("letter at a line end, just room")
            << 1 << true << QStringLiteral("y") << QStringLiteral("xy\r\nEND");
    }
    void overwriteModeTypesOverTheNextCharacter()
    {
        QFETCH(int, room);
        QFETCH(bool, atLineEnd);
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        fill(room);
        memo->setOverwriteMode(true);
        // Counted from the end, the three letters of END and the two characters of CR LF put the
        // caret right behind the last "x".
        if (atLineEnd)
            memo->setSelStart(memo->textLength() - 5);
        const MemoState before = stateOf(memo);

        sendKey(memo, Qt::Key_unknown, Qt::NoModifier, typed);
        COMPARE_ENDING(memo, before.text, ending);
        // A row that expects the old ending is a refusal, and then the selection and the modified
        // flag have to be unchanged too. The other rows have just enough room and leave the page
        // full.
        if (ending == Ending)
            COMPARE_STATE(memo, before);
        else
            QCOMPARE(memo->textLength(), PageMemo::capacity());
    }

    void inputMethodCommitsAreConvertedAndChecked_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("replacementStart");
        QTest::addColumn<int>("replacementLength");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("ending");
        const QString zwsp = QStringLiteral("\u200B");
        QTest::newRow("reference, just room")
            << 7 << 0 << 0 << 0 << zwsp << QStringLiteral("x\r\n&#8203;END");
        QTest::newRow("reference, one short") << 6 << 0 << 0 << 0 << zwsp << QString(Ending);
        QTest::newRow("byte order mark, full page")
            << 0 << 0 << 0 << 0 << QStringLiteral("\uFEFF") << QString(Ending);
        // One document position is replaced, but the break it holds takes two page characters. Two
        // letters therefore fit a full page, and the three of the next row do not.
        QTest::newRow("full page, a line break replaced by two")
            << 0 << 0 << -1 << 1 << QStringLiteral("ab") << QStringLiteral("xabEND");
        QTest::newRow("full page, a line break replaced by three")
            << 0 << 0 << -1 << 1 << QStringLiteral("abc") << QString(Ending);
        // The two positions before the caret are the "x" and the break, three page characters
        // together. A reference of 7 thus needs 4 free ones, and with 3 it is refused.
        QTest::newRow("across a line break, just room")
            << 4 << 0 << -2 << 2 << zwsp << QStringLiteral("&#8203;END");
        QTest::newRow("across a line break, one short") << 3 << 0 << -2 << 2 << zwsp << QString(Ending);
        // The replacement takes out END, so the reference of 8 characters needs 8 - 3 = 5.
        QTest::newRow("after the caret, just room")
            << 5 << 0 << 0 << 3 << QStringLiteral("\uE000") << QStringLiteral("x\r\n&#57344;");
        // The range starts one position behind the caret and asks for five, where two are left. It
        // is dropped and not shortened: were the last two letters counted as freed, "ab" would fit
        // with the one free character.
        QTest::newRow("a replacement past the end replaces nothing")
            << 1 << 0 << 1 << 5 << QStringLiteral("ab") << QString(Ending);
        QTest::newRow("selection, just room") << 4 << 3 << 0 << 0 << zwsp << QStringLiteral("x\r\n&#8203;");
        // The selected END frees 3 characters and the break before it 2, so five letters fit a
        // full page and a sixth is one too many.
        QTest::newRow("selection and a line break, full page")
            << 0 << 3 << -1 << 1 << QStringLiteral("abcde") << QStringLiteral("xabcde");
        QTest::newRow("selection and a line break, one over")
            << 0 << 3 << -1 << 1 << QStringLiteral("abcdef") << QString(Ending);
    }
    void inputMethodCommitsAreConvertedAndChecked()
    {
        QFETCH(int, room);
        QFETCH(int, selected);
        QFETCH(int, replacementStart);
        QFETCH(int, replacementLength);
        QFETCH(QString, committed);
        QFETCH(QString, ending);
        fill(room);
        // The selection starts at the caret that fill() left, so 3 selects END and 0 selects
        // nothing.
        memo->setSelection(memo->SelStart(), selected);
        const MemoState before = stateOf(memo);

        commit(memo, committed, replacementStart, replacementLength);
        COMPARE_ENDING(memo, before.text, ending);
        QVERIFY(storable(memo->text()));
        if (ending == Ending) {
            COMPARE_STATE(memo, before);
            // Refused with a new composition begun, it still takes nothing out.
            commit(memo, committed, replacementStart, replacementLength, QStringLiteral("k"));
            COMPARE_STATE(memo, before);
        } else {
            // The rows that are accepted have exactly the room they need, so a full page shows
            // that the removed text was counted correctly.
            QCOMPARE(memo->textLength(), PageMemo::capacity());
            QVERIFY(memo->Modified());
        }
    }

    void pastedDroppedAndSetTextIsConvertedAndChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("held");
        QTest::newRow("zero width space") << QStringLiteral("\u200B") << QStringLiteral("&#8203;");
        QTest::newRow("marks around a letter")
            << QStringLiteral("\u200Ea\u200F") << QStringLiteral("&#8206;a&#8207;");
        QTest::newRow("byte order mark and private use")
            << QStringLiteral("\uFEFF\uE000") << QStringLiteral("&#65279;&#57344;");
        // A lone CR and a lone LF each become CR LF, so five pasted characters take seven in the
        // page.
        QTest::newRow("line breaks of another system")
            << QStringLiteral("a\rb\nc") << QStringLiteral("a\r\nb\r\nc");
    }
    void pastedDroppedAndSetTextIsConvertedAndChecked()
    {
        QFETCH(QString, text);
        QFETCH(QString, held);
        // The size is taken from the converted text, since that is what has to fit.
        const int needed = needs(held);

        fill(needed);
        const QString page = memo->text();
        const QString filled = QLatin1String("x\r\n") + held + QLatin1String("END");
        // The clipboard gets the raw text, so the conversion has to happen on the way into the
        // page.
        QApplication::clipboard()->setText(text);
        memo->paste();
        COMPARE_ENDING(memo, page, filled);
        QCOMPARE(memo->textLength(), PageMemo::capacity());

        // The paste used up the room, so the page is filled again. The text saved in page still
        // serves for comparison, because the same room builds the same page.
        fill(needed);
        QVERIFY(memo->setSelText(text));
        COMPARE_ENDING(memo, page, filled);

        // A drop puts the text where it falls, whatever was selected.
        fill(needed);
        // This selects the last two letters, away from the drop point before END. A drop that
        // replaced the selection would lose them, and the comparison would fail.
        memo->setSelection(memo->textLength() - 2, 2);
        QVERIFY(dropText(memo, text));
        COMPARE_ENDING(memo, page, filled);
        QVERIFY(storable(memo->text()));
        QVERIFY(memo->Modified());

        for (int room : refusingRooms(needed)) {
            fill(room);
            const MemoState atCaret = stateOf(memo);
            // Paste and setSelText() can be tried on the same page, because a refusal leaves it as
            // it was.
            memo->paste();
            COMPARE_STATE(memo, atCaret);
            QVERIFY(!memo->setSelText(text));
            COMPARE_STATE(memo, atCaret);

            // In a page one character short, replacing these two letters would make enough room: 6
            // + 2 covers a reference of 7. The drop replaces nothing, so it has to be refused all
            // the same.
            memo->setSelection(memo->textLength() - 2, 2);
            const MemoState selected = stateOf(memo);
            // Refused, the drop is not accepted: a source that moves its text keeps it.
            QVERIFY(!dropText(memo, text));
            COMPARE_STATE(memo, selected);
        }
    }

    void undoAndRedoGiveBackValidStates()
    {
        // The accepted inputs below use up the thirty characters exactly: 7 + 1 + 8 + 7 + 7.
        fill(30);
        const QString page = memo->text();
        QApplication::clipboard()->setText(QStringLiteral("\u200E"));

        sendKey(memo, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u200B"));
        sendKey(memo, Qt::Key_A, Qt::ControlModifier | Qt::MetaModifier, QStringLiteral("a"));
        commit(memo, QStringLiteral("\uE000"));
        memo->paste();
        // Seven characters are left at this point and the reference for this one takes nine, so
        // the drop is refused. The ending compared below shows that it left nothing behind.
        dropText(memo, QStringLiteral("\U0001F600"));
        sendKey(memo, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u200B"));
        // The page is full by now, so even a single letter is refused.
        sendKey(memo, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        const QString ending = QLatin1String("x\r\n&#8203;a&#57344;&#8206;&#8203;END");
        COMPARE_ENDING(memo, page, ending);
        QCOMPARE(memo->textLength(), PageMemo::capacity());
        const QString full = memo->text();

        // The limit stops the loop should undo never run out; five inputs went in. The page is
        // checked after each step, because a step back must not bring up a raw character from
        // before its conversion.
        for (int steps = 0; memo->document()->isUndoAvailable(); ++steps) {
            QVERIFY(steps < 10);
            memo->undo();
            QVERIFY(storable(memo->text()));
            QVERIFY(memo->textLength() <= PageMemo::capacity());
        }
        // Undone completely, the page is the one fill() made, and its modified flag is off again.
        QCOMPARE(memo->text(), page);
        QVERIFY(!memo->Modified());

        // Redo passes through the states in the other direction and has to keep the same two rules
        // until the page is full again.
        for (int steps = 0; memo->document()->isRedoAvailable(); ++steps) {
            QVERIFY(steps < 10);
            memo->redo();
            QVERIFY(storable(memo->text()));
            QVERIFY(memo->textLength() <= PageMemo::capacity());
        }
        QCOMPARE(memo->text(), full);
    }

    // A typed key shows the caret at its new place at once, whichever way the blink stood, and tells
    // of the caret's move once.
    void typingShowsTheCaretAtOnce()
    {
        memo->setPlainText(QStringLiteral("ab"));
        memo->moveCursor(QTextCursor::End);
        // The caret is painted and blinks in an editor that has the focus in the active window, so
        // the test waits for both.
        memo->activateWindow();
        memo->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(memo));
        QTRY_VERIFY(memo->hasFocus());
        // The caret's column, seen in what the memo paints: the page's colour there, or the text's.
        const auto caretShown = [this] {
            // The pixel is taken at half the caret's height. The caret stands behind the last
            // letter, where no other text is painted, so a colour other than the base means that
            // the caret is shown.
            const QImage shot = memo->viewport()->grab().toImage();
            const QRect caret = memo->cursorRect();
            const QColor base = memo->palette().color(QPalette::Base);
            return shot.pixelColor(caret.left(), caret.center().y()) != base;
        };
        // The spy is made after the caret has gone to the end, so that move is not counted.
        const QSignalSpy moved(memo, &QPlainTextEdit::cursorPositionChanged);
        for (const bool blinkedOff : { true, false }) {
            // The waiting runs the event loop, which lets the blink reach the phase this round
            // needs: first hidden, then shown.
            QTRY_COMPARE(caretShown(), !blinkedOff);
            const int before = int(moved.count());
            sendKey(memo, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
            // This check does not wait. A caret that came back only with the next blink would fail
            // it.
            QVERIFY2(caretShown(), blinkedOff ? "after the blink had hidden it" : "while it was shown");
            QCOMPARE(moved.count(), before + 1);
        }
        QCOMPARE(memo->toPlainText(), QStringLiteral("abcc"));
        QCOMPARE(memo->textCursor().position(), 4);
    }

    // Up and Down after typing keep to the place the typing ended at, and the keys after the last
    // typed one start from where it left the caret.
    void keysAfterTypingStartFromTheTypedCaret()
    {
        // The middle line starts at position 11, so its end is at 13 before the typing and at 17
        // after it.
        memo->setPlainText(QStringLiteral("0123456789\nab\n0123456789"));
        memo->activateWindow();
        memo->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(memo));
        QTextCursor cursor(memo->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo->setTextCursor(cursor);
        QTest::keyClicks(memo, QStringLiteral("cdef"));
        const int typedEnd = memo->cursorRect().left();
        // The caret can stand only between characters, so among digits it may miss the typed
        // column by half a digit; one pixel is added for rounding.
        const int nearest = memo->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2 + 1;
        // The keys go to the first line, back to the middle one and on to the last. A column
        // remembered from before the typing would put the caret about four letters too far left,
        // outside the tolerance.
        for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Down }) {
            QTest::keyClick(memo, key);
            QVERIFY2(qAbs(memo->cursorRect().left() - typedEnd) <= nearest,
                qPrintable(QStringLiteral("at %1").arg(memo->textCursor().position())));
        }
        // Back at the end of "abcdef": 11 + 6 = 17.
        QTest::keyClick(memo, Qt::Key_Up);
        QCOMPARE(memo->textCursor().position(), 17);
        // Selecting backwards from the typed end takes the "f", which the next typed letter then
        // replaces.
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("f"));
        QTest::keyClicks(memo, QStringLiteral("F"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("0123456789\nabcdeF\n0123456789"));
    }

    void contextMenuOffersOnlyCheckedEntries()
    {
        fill(0);
        QApplication::clipboard()->setText(QStringLiteral("\u200B"));
        const MemoState before = stateOf(memo);
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo->viewport(), &event);
        QMenu *menu = nullptr;
        // The menu may open after the event has returned, so the test waits for it, and the
        // assignment inside the condition keeps the pointer once it is there.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));

        QStringList entries;
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            // A submenu would hold entries that the list compared below does not show, so none is
            // allowed.
            QVERIFY2(!action->menu(), qPrintable(action->text()));
            if (!action->isSeparator())
                entries << action->objectName();
            if (action->objectName() == QLatin1String("edit-paste"))
                paste = action;
        }
        QCOMPARE(entries,
            QStringList({ QStringLiteral("edit-undo"), QStringLiteral("edit-redo"),
                QStringLiteral("edit-cut"), QStringLiteral("edit-copy"), QStringLiteral("edit-paste"),
                QStringLiteral("edit-delete"), QStringLiteral("select-all") }));
        // Paste is offered even though the page is full. The refusal comes when it is triggered:
        // the reference needs seven characters and none is free.
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
        menu->close();
        COMPARE_STATE(memo, before);
    }

private:
    // A page `room` characters short of full, in lines of 80 page characters and ending in
    // "x\r\nEND"; the caret before "END", the page unmodified.
    void fill(int room)
    {
        // A line is 78 letters and a break that counts as two. For a length of 250, lines is (250
        // - 6) / 80 = 3 and rest is 250 - 6 - 240 = 4, which adds up to 240 + 4 + 6. The room must
        // leave at least the six characters of the ending.
        const int length = PageMemo::capacity() - room;
        const int lines = (length - int(Ending.size())) / 80;
        const int rest = length - int(Ending.size()) - 80 * lines;
        QString text = (QString(78, QLatin1Char('x')) + QLatin1Char('\n')).repeated(lines);
        text += QString(rest, QLatin1Char('x')) + QLatin1String("x\nEND");
        memo->setPlainText(text);
        memo->setSelStart(length - 3);
        // Cleared last, so that a modified flag seen later comes from the test's own input.
        memo->setModified(false);
        // The memo has to count as the arithmetic above does, or the rooms would be wrong. A
        // failure here returns from fill() only, but the test is still recorded as failed.
        QCOMPARE(memo->textLength(), length);
    }

    // Made in init() and deleted in cleanup(), so it is valid only while a test row runs.
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestTyping)
#include "tst_typing.moc"

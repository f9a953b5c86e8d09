// Fuzz target: editing one page memo. The input is a sequence of at most 128 operations on an empty
// page, each an operation byte (taken modulo 11) and its operands:
//   0 type          modifiers byte, text: a Qt::Key_unknown press and release carrying the text
//   1 key           key byte, modifiers byte: a press and release of an editing key (Return, Tab,
//                   Backspace, arrows, Ctrl+V, Ctrl+Z ...) with the text the key sends
//   2 input method  start byte (signed), length byte, text: a commit replacing that range
//   3 paste         text: put on the clipboard, then pasted
//   4 setSelText    text
//   5 Lines.Add     text
//   6 select        start word, length word: setSelection
//   7 undo
//   8 redo
//   9 run           unit word, count word (its low 15 bits): setSelText of count times that unit
//  10 fill          unit word, gap byte, width byte: setSelText of lines of width times that unit
//                   (one line when width is 0), as many as leave the page gap characters short of full
// Modifiers: bit 0 Ctrl, 1 Shift, 2 Alt, 3 Meta, 4 Keypad. Text: a length byte, then that many UTF-16
// units, two bytes each, low byte first. Words are two bytes, low first.
//
// After every operation the page holds at most PageMemo::capacity() characters (a line break counting
// two), each one a page file can store, no line separator (U+2028) inside a line, and its length agrees
// with its lines; at the end, so does its text. An operation that enters text leaves the page either
// as it was or with the selection replaced by PageMemo::toMemoText() of the text, nothing dropped;
// setSelText, paste and Lines.Add refuse exactly when the result would not fit.
//
// With CORVANE_FUZZ_TRACE set, every operation is printed as it runs.
#include "fuzzing.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "platform/pagememo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <cstdio>

namespace {

// ---- The page memo, as the document window's user and commands drive it.

PageMemo &theMemo()
{
    static PageMemo *memo = [] {
        auto *m = new PageMemo;
        m->resize(400, 300);
        m->show();
        return m;
    }();
    return *memo;
}

void reset(PageMemo &memo)
{
    memo.setPlainText(QString());
    memo.document()->clearUndoRedoStacks();
    memo.setModified(false);
    QApplication::clipboard()->clear();
}

// Key events that today's page memo leaves to Qt's text control, which takes their text unconverted
// and unmeasured: text starting with a format or private-use character (U+200B, U+FEFF, U+E000 ...),
// and text typed with Ctrl and Meta or Keypad but not Alt. corpus/pending/pagememo/ holds them. With
// CORVANE_FUZZ_SKIP_KNOWN_KEYS set they are not sent, so fuzzing goes on to other faults; drop this once
// the memo converts them.
bool skippedAsKnown(Qt::KeyboardModifiers modifiers, const QString &text)
{
    static const bool skip = !qEnvironmentVariableIsEmpty("CORVANE_FUZZ_SKIP_KNOWN_KEYS");
    if (!skip || text.isEmpty())
        return false;
    const QChar::Category first = text.at(0).category();
    const bool ctrlWithMore = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier
        && (modifiers & (Qt::MetaModifier | Qt::KeypadModifier));
    return first == QChar::Other_Format || first == QChar::Other_PrivateUse || ctrlWithMore;
}

void pressAndRelease(PageMemo &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (skippedAsKnown(modifiers, text))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&memo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&memo, &release);
}

void commit(PageMemo &memo, const QString &text, int start, int length)
{
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text, start, length);
    QApplication::sendEvent(&memo, &event);
}

// The page as its document holds it: lines joined by '\n', and the selection.
struct Page
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
};

Page pageOf(const PageMemo &memo)
{
    Page page;
    // The raw text separates the document's blocks by U+2029 and keeps everything else as it is.
    page.text = memo.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QTextCursor cursor = memo.textCursor();
    page.selectionStart = cursor.selectionStart();
    page.selectionEnd = cursor.selectionEnd();
    return page;
}

// ---- What must hold.

int pageLength(QStringView memoText)
{
    return int(memoText.size() + memoText.count(QLatin1Char('\n')));
}

QString withSelectionReplaced(const Page &page, const QString &memoText)
{
    return page.text.left(page.selectionStart) + memoText + page.text.mid(page.selectionEnd);
}

int selectedLength(const Page &page)
{
    return pageLength(
        QStringView(page.text).mid(page.selectionStart, page.selectionEnd - page.selectionStart));
}

bool fitsReplacingSelection(const Page &page, const QString &memoText)
{
    return pageLength(page.text) - selectedLength(page) + pageLength(memoText) <= PageMemo::capacity();
}

void checkPage(const PageMemo &memo, const Page &page)
{
    const int length = pageLength(page.text);
    FUZZ_CHECK(memo.textLength() == length,
        QStringLiteral("textLength() is %1, the page's lines make %2").arg(memo.textLength()).arg(length));
    FUZZ_CHECK(length <= PageMemo::capacity(),
        QStringLiteral("the page holds %1 characters, more than %2").arg(length).arg(PageMemo::capacity()));
    for (qsizetype i = 0; i < page.text.size(); ++i) {
        const QChar c = page.text.at(i);
        // (A U+2029 in the document is always a block break, which pageOf() reads as '\n'.)
        FUZZ_CHECK(c != QChar::LineSeparator, QStringLiteral("a line holds U+2028 at %1").arg(i));
        FUZZ_CHECK(c == u'\n' || Ansi::isStorable(c.unicode()),
            QStringLiteral("the page holds U+%1 at %2, which a page file cannot store")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                .arg(i));
    }
}

// What the page file gets (after the last operation only: reading it costs as much as the edits).
void checkSavedText(const PageMemo &memo, const Page &page)
{
    const QString crLf = QString(page.text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    FUZZ_CHECK(memo.text() == crLf,
        QStringLiteral("text() is not the page's lines: ") + Fuzzing::difference(crLf, memo.text()));
}

// Text entered by a key, an input method or the clipboard: refused, or in place of the selection.
void checkEntered(const Page &before, const Page &after, const QString &entered, const char *how)
{
    const QString expected = withSelectionReplaced(before, PageMemo::toMemoText(entered));
    FUZZ_CHECK(after.text == before.text || after.text == expected,
        QStringLiteral("%1 did not enter the text as toMemoText() gives it: ").arg(QLatin1String(how))
            + Fuzzing::difference(expected, after.text));
}

// setSelText and paste: in place of the selection exactly when it fits. Returns whether it fits.
bool checkReplaced(const Page &before, const Page &after, const QString &entered, const char *how)
{
    const QString memoText = PageMemo::toMemoText(entered);
    const bool fits = fitsReplacingSelection(before, memoText);
    const QString expected = fits ? withSelectionReplaced(before, memoText) : before.text;
    FUZZ_CHECK(after.text == expected,
        QStringLiteral("%1 %2: ").arg(
            QLatin1String(how), fits ? QStringLiteral("that fits") : QStringLiteral("that does not fit"))
            + Fuzzing::difference(expected, after.text));
    return fits;
}

// An input method commit replaces the range it names, counted from the caret once the selection is
// gone; a range outside the page leaves only the general invariants to check.
void checkCommitted(const Page &before, const Page &after, const QString &text, int start, int length)
{
    const int from = before.selectionStart + start;
    Page range;
    range.text = withSelectionReplaced(before, QString());
    range.selectionStart = from;
    range.selectionEnd = from + length;
    if (text.isEmpty() || from < 0 || range.selectionEnd > range.text.size())
        return;
    const QString expected = withSelectionReplaced(range, PageMemo::toMemoText(text));
    FUZZ_CHECK(after.text == before.text || after.text == expected,
        QStringLiteral("an input method commit did not enter the text as toMemoText() gives it: ")
            + Fuzzing::difference(expected, after.text));
}

// Lines.Add puts the line into the last line when that is empty (the text is, or ends with a line
// break), else after a new break; it refuses exactly when that would not fit.
void checkAdded(const Page &before, const Page &after, const QString &line, const QString &refusal)
{
    const QString body = PageMemo::toMemoText(line);
    const bool startsLine = before.text.isEmpty() || before.text.endsWith(QLatin1Char('\n'));
    const QString added = startsLine ? body + QLatin1Char('\n') : QLatin1Char('\n') + body;
    const bool fits = pageLength(before.text) + pageLength(added) <= PageMemo::capacity();
    FUZZ_CHECK(refusal == (fits ? QString() : QStringLiteral("Unable to insert a line")),
        QStringLiteral("Lines.Add of a line that %1 gave \"%2\"")
            .arg(fits ? QStringLiteral("fits") : QStringLiteral("does not fit"), refusal));
    const QString expected = fits ? before.text + added : before.text;
    FUZZ_CHECK(
        after.text == expected, QStringLiteral("Lines.Add: ") + Fuzzing::difference(expected, after.text));
    FUZZ_CHECK(
        !fits || (after.selectionStart == after.text.size() && after.selectionEnd == after.text.size()),
        QStringLiteral("after Lines.Add the caret is at %1, not behind the line").arg(after.selectionStart));
}

// ---- The operations, decoded from the input.

Page setSelText(PageMemo &memo, const Page &before, const QString &text)
{
    const bool done = memo.setSelText(text);
    const Page after = pageOf(memo);
    const bool fits = checkReplaced(before, after, text, "setSelText");
    FUZZ_CHECK(done == fits, QStringLiteral("setSelText() returned %1").arg(done));
    return after;
}

Qt::KeyboardModifiers modifiersOf(uint8_t bits)
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ControlModifier, bits & 1);
    m.setFlag(Qt::ShiftModifier, bits & 2);
    m.setFlag(Qt::AltModifier, bits & 4);
    m.setFlag(Qt::MetaModifier, bits & 8);
    m.setFlag(Qt::KeypadModifier, bits & 16);
    return m;
}

struct EditingKey
{
    int key;
    char16_t text; // what the key sends; for a letter, with Ctrl
    bool enters; // the key enters its text (Return, Enter, Tab)
};

const std::array<EditingKey, 18> EditingKeys { {
    { Qt::Key_Return, u'\r', true },
    { Qt::Key_Enter, u'\r', true },
    { Qt::Key_Tab, u'\t', true },
    { Qt::Key_Backspace, u'\b', false },
    { Qt::Key_Delete, u'\x7f', false },
    { Qt::Key_Left, 0, false },
    { Qt::Key_Right, 0, false },
    { Qt::Key_Up, 0, false },
    { Qt::Key_Down, 0, false },
    { Qt::Key_Home, 0, false },
    { Qt::Key_End, 0, false },
    { Qt::Key_Insert, 0, false },
    { Qt::Key_A, 1, false },
    { Qt::Key_C, 3, false },
    { Qt::Key_V, 22, false },
    { Qt::Key_X, 24, false },
    { Qt::Key_Y, 25, false },
    { Qt::Key_Z, 26, false },
} };

bool tracing()
{
    static const bool on = !qEnvironmentVariableIsEmpty("CORVANE_FUZZ_TRACE");
    return on;
}

void trace(const QString &what)
{
    if (tracing())
        std::fprintf(stderr, "  %s\n", qPrintable(what));
}

QString units(const QString &text)
{
    QStringList out;
    for (QChar c : text)
        out << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QLatin1Char('[') + out.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Runs one operation read from the input and checks what it did.
void step(PageMemo &memo, Fuzzing::Input &input)
{
    const Page before = pageOf(memo);
    Page after;
    switch (input.byte() % 11) {
    case 0: {
        const uint8_t modifiers = input.byte();
        const QString text = input.text();
        trace(QStringLiteral("type %1 with modifiers %2").arg(units(text)).arg(modifiers & 31));
        pressAndRelease(memo, Qt::Key_unknown, modifiersOf(modifiers), text);
        after = pageOf(memo);
        checkEntered(before, after, text, "typing");
        break;
    }
    case 1: {
        const EditingKey &key = EditingKeys[input.byte() % EditingKeys.size()];
        const uint8_t modifiers = input.byte();
        const QString text = key.text ? QString(QChar(key.text)) : QString();
        trace(QStringLiteral("key %1 with modifiers %2").arg(key.key, 0, 16).arg(modifiers & 31));
        pressAndRelease(memo, key.key, modifiersOf(modifiers), text);
        after = pageOf(memo);
        if (key.enters)
            checkEntered(before, after, text, "an editing key");
        break;
    }
    case 2: {
        const int start = int8_t(input.byte());
        const int length = input.byte();
        const QString text = input.text();
        trace(QStringLiteral("input method commit %1 replacing %2 from %3")
                  .arg(units(text))
                  .arg(length)
                  .arg(start));
        commit(memo, text, start, length);
        after = pageOf(memo);
        checkCommitted(before, after, text, start, length);
        break;
    }
    case 3: {
        const QString text = input.text();
        trace(QStringLiteral("paste %1").arg(units(text)));
        QApplication::clipboard()->setText(text);
        const QString held = QApplication::clipboard()->text();
        memo.paste();
        after = pageOf(memo);
        checkReplaced(before, after, held, "paste");
        break;
    }
    case 4: {
        const QString text = input.text();
        trace(QStringLiteral("setSelText %1").arg(units(text)));
        after = setSelText(memo, before, text);
        break;
    }
    case 5: {
        const QString line = input.text();
        trace(QStringLiteral("Lines.Add %1").arg(units(line)));
        QString refusal;
        try {
            memo.Lines.Add(line);
        } catch (const Error &e) {
            refusal = e.message();
        }
        after = pageOf(memo);
        checkAdded(before, after, line, refusal);
        break;
    }
    case 6: {
        const int start = input.word();
        const int length = input.word();
        trace(QStringLiteral("select %1 from %2").arg(length).arg(start));
        memo.setSelection(start, length);
        after = pageOf(memo);
        break;
    }
    case 7:
        trace(QStringLiteral("undo"));
        memo.undo();
        after = pageOf(memo);
        break;
    case 8:
        trace(QStringLiteral("redo"));
        memo.redo();
        after = pageOf(memo);
        break;
    case 9: {
        const QChar unit(char16_t(input.word()));
        const int count = input.word() & 0x7fff;
        trace(QStringLiteral("run of %1 times %2").arg(count).arg(units(QString(unit))));
        after = setSelText(memo, before, QString(count, unit));
        break;
    }
    case 10: {
        const QChar unit(char16_t(input.word()));
        const int gap = input.byte();
        const int width = input.byte();
        const int each = pageLength(PageMemo::toMemoText(QString(unit)));
        const int room
            = qMax(0, PageMemo::capacity() - pageLength(before.text) + selectedLength(before) - gap);
        QString text;
        if (width > 0) {
            const int lines = room / (width * each + 2);
            text = (QString(width, unit) + QLatin1Char('\n')).repeated(lines);
            text += QString((room - lines * (width * each + 2)) / each, unit);
        } else {
            text = QString(room / each, unit);
        }
        trace(QStringLiteral("fill with %1 in lines of %2").arg(units(QString(unit))).arg(width));
        after = setSelText(memo, before, text);
        break;
    }
    }
    checkPage(memo, after);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzzing::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PageMemo &memo = theMemo();
    reset(memo);
    FUZZ_CHECK(
        memo.textLength() == 0 && !memo.document()->isUndoAvailable() && !memo.document()->isRedoAvailable(),
        QStringLiteral("the page memo did not start empty"));
    Fuzzing::Input input(data, size);
    for (int i = 0; i < 128 && !input.atEnd(); ++i)
        step(memo, input);
    checkSavedText(memo, pageOf(memo));
    return 0;
}

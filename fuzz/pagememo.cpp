// Fuzz target: editing one page memo. The input is a start byte, the page's encoding (taken modulo
// 3: Windows-1252, UTF-8, UTF-8 with a byte order mark), its line break (divided by 3, modulo 3: CR
// LF, LF, CR) and its limits (divided by 9, modulo 2: 32 KB pages, or 16 MiB), then a sequence of at
// most 128 operations on the empty page, each an operation byte (taken modulo 12) and its operands:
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
//                   (one line when width is 0), as many as leave the page gap bytes short of full
//                   (with 16 MiB pages, short of 64 KiB: filling 16 MiB takes seconds an input)
//  11 convert       target byte: below 128, convertTo the encoding it names (as the start byte);
//                   else convertLineBreaks to the line break it names (as the start byte)
// Modifiers: bit 0 Ctrl, 1 Shift, 2 Alt, 3 Meta, 4 Keypad. Text: a length byte, then that many UTF-16
// units, two bytes each, low byte first. Words are two bytes, low first.
//
// After every operation the page's file holds at most PageMemo::capacity() bytes in the page's
// encoding (a line break counting as the bytes it writes, the byte order mark included), as
// fileLength() says; every
// character is one the encoding can store, no line separator (U+2028) is inside a line, and the
// length agrees with the lines; at the end, so does the text. An operation that enters text leaves
// the page either as it was or with the selection replaced by toMemoText() of the text, nothing
// dropped; setSelText, paste and Lines.Add refuse exactly when the result would not fit. A
// conversion turns every character the new encoding cannot store into its character reference, or,
// when that would not fit, changes nothing; a line-break conversion changes no character, and is
// refused exactly when the longer line breaks would not fit; undo right after either brings back the
// page, its encoding and its line break, and redo then the converted page. Neither end of the selection falls
// between the halves of a surrogate pair, and an input method's range that would is widened to the whole
// pair.
//
// With CORVANE_FUZZ_TRACE set, every operation is printed as it runs.
#include "fuzzing.h"

#include "pageformat/encoding.h"
#include "pageformat/error.h"
#include "platform/pagememo.h"
#include "platform/typingaids.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <cstdio>
#include <memory>

namespace {

// ---- The page memo, as the document window's user and commands drive it.

Encoding encodingOf(uint8_t byte)
{
    switch (byte % 3) {
    case 1:
        return Encoding::utf8();
    case 2:
        return Encoding::utf8(true);
    }
    return Encoding::windows1252();
}

LineBreak lineBreakOf(uint8_t byte)
{
    return LineBreak(static_cast<LineBreak::Kind>(byte / 3 % 3));
}

PageFile::Limits limitsOf(uint8_t byte)
{
    return byte / 9 % 2 ? PageFile::Limits::largePages() : PageFile::Limits::smallPages();
}

// An empty page memo in the encoding, with nothing to undo, for one input: no input depends on what
// an earlier one left behind (Qt's text document, for one, keeps its table of cursors as large as it
// ever grew, and goes through all of it at every edit).
std::unique_ptr<PageMemo> newMemo(Encoding encoding, LineBreak lineBreak)
{
    auto memo = std::make_unique<PageMemo>();
    // The memo's own rules are what this checks: the typing aids, which add indents, end tags and
    // names to what is typed by design, have tests of their own.
    for (const TypingAids::Aid aid : { TypingAids::Aid::LineNumbers, TypingAids::Aid::AutoIndent,
             TypingAids::Aid::CloseTags, TypingAids::Aid::MatchingTag, TypingAids::Aid::Completion })
        memo->aids()->setOn(aid, false);
    memo->resize(400, 300);
    memo->show();
    memo->convertTo(encoding);
    memo->convertLineBreaks(lineBreak);
    memo->document()->clearUndoRedoStacks();
    memo->setModified(false);
    QApplication::clipboard()->clear();
    return memo;
}

void pressAndRelease(PageMemo &memo, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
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

// The page as its document holds it: lines joined by '\n', the selection, and the encoding.
struct Page
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    Encoding encoding;
    LineBreak lineBreak;
};

Page pageOf(const PageMemo &memo)
{
    Page page;
    // The raw text separates the document's blocks by U+2029 and keeps everything else as it is.
    page.text = memo.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QTextCursor cursor = memo.textCursor();
    page.selectionStart = cursor.selectionStart();
    page.selectionEnd = cursor.selectionEnd();
    page.encoding = memo.encoding();
    page.lineBreak = memo.lineBreak();
    return page;
}

// ---- What must hold.

int pageLength(QStringView memoText)
{
    return int(memoText.size() + memoText.count(QLatin1Char('\n')));
}

// The page's text as its file holds it: each '\n' as the line break.
QString withLineBreaks(const QString &memoText, LineBreak lineBreak)
{
    const QString written = lineBreak == LineBreak::lf() ? QStringLiteral("\n")
        : lineBreak == LineBreak::cr()                   ? QStringLiteral("\r")
                                                         : QStringLiteral("\r\n");
    return QString(memoText).replace(QLatin1Char('\n'), written);
}

// The bytes a page file of the text holds: what the encoder writes for it, with the line break.
int fileBytes(Encoding encoding, LineBreak lineBreak, const QString &memoText)
{
    return int(encoding.encode(withLineBreaks(memoText, lineBreak)).size());
}

bool fits(Encoding encoding, LineBreak lineBreak, const QString &memoText)
{
    return fileBytes(encoding, lineBreak, memoText) <= PageMemo::capacity();
}

QString withSelectionReplaced(const Page &page, const QString &memoText)
{
    return page.text.left(page.selectionStart) + memoText + page.text.mid(page.selectionEnd);
}

// The text's code points in turn, a lone surrogate as itself.
template <typename Visit> void forEachCodePoint(const QString &text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            visit(i, QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            visit(i, char32_t(c.unicode()));
        }
    }
}

// The text in another encoding: each character it cannot store as its reference "&#N;".
QString converted(const QString &text, Encoding encoding)
{
    QString out;
    forEachCodePoint(text, [&](qsizetype, char32_t c) {
        if (c == u'\n' || (!QChar::isSurrogate(c) && encoding.canStore(c)))
            out.append(QStringView(QChar::fromUcs4(c))); // QString::fromUcs4() would drop a U+FEFF
        else
            out.append(QStringLiteral("&#%1;").arg(quint32(c)));
    });
    return out;
}

// True when the position falls between the halves of a surrogate pair.
bool splitsPair(const QString &text, int position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate();
}

void checkPage(const PageMemo &memo, const Page &page)
{
    const int length = pageLength(page.text);
    FUZZ_CHECK(memo.textLength() == length,
        QStringLiteral("textLength() is %1, the page's lines make %2").arg(memo.textLength()).arg(length));
    const int bytes = fileBytes(page.encoding, page.lineBreak, page.text);
    FUZZ_CHECK(memo.fileLength() == bytes,
        QStringLiteral("fileLength() is %1, the page's file holds %2 bytes in %3")
            .arg(memo.fileLength())
            .arg(bytes)
            .arg(page.encoding.name()));
    FUZZ_CHECK(bytes <= PageMemo::capacity(),
        QStringLiteral("the page's file holds %1 bytes in %2, more than %3")
            .arg(bytes)
            .arg(page.encoding.name())
            .arg(PageMemo::capacity()));
    forEachCodePoint(page.text, [&](qsizetype at, char32_t c) {
        // (A U+2029 in the document is always a block break, which pageOf() reads as '\n'.)
        FUZZ_CHECK(c != QChar::LineSeparator, QStringLiteral("a line holds U+2028 at %1").arg(at));
        FUZZ_CHECK(c == u'\n' || (!QChar::isSurrogate(c) && page.encoding.canStore(c)),
            QStringLiteral("the page holds U+%1 at %2, which a %3 page file cannot store")
                .arg(quint32(c), 4, 16, QLatin1Char('0'))
                .arg(at)
                .arg(page.encoding.name()));
    });
    FUZZ_CHECK(!splitsPair(page.text, page.selectionStart) && !splitsPair(page.text, page.selectionEnd),
        QStringLiteral("the selection from %1 to %2 cuts a surrogate pair")
            .arg(page.selectionStart)
            .arg(page.selectionEnd));
}

// What the page file gets (after the last operation only: reading it costs as much as the edits).
void checkSavedText(const PageMemo &memo, const Page &page)
{
    const QString written = withLineBreaks(page.text, page.lineBreak);
    FUZZ_CHECK(memo.text() == written,
        QStringLiteral("text() is not the page's lines: ") + Fuzzing::difference(written, memo.text()));
}

// Text entered by a key, an input method or the clipboard: refused, or in place of the selection.
void checkEntered(
    const PageMemo &memo, const Page &before, const Page &after, const QString &entered, const char *how)
{
    const QString expected = withSelectionReplaced(before, memo.toMemoText(entered));
    FUZZ_CHECK(after.text == before.text || after.text == expected,
        QStringLiteral("%1 did not enter the text as toMemoText() gives it: ").arg(QLatin1String(how))
            + Fuzzing::difference(expected, after.text));
}

// setSelText and paste: in place of the selection exactly when it fits. Returns whether it fits.
bool checkReplaced(
    const PageMemo &memo, const Page &before, const Page &after, const QString &entered, const char *how)
{
    const QString replaced = withSelectionReplaced(before, memo.toMemoText(entered));
    const bool fit = fits(before.encoding, before.lineBreak, replaced);
    const QString expected = fit ? replaced : before.text;
    FUZZ_CHECK(after.text == expected,
        QStringLiteral("%1 %2: ").arg(
            QLatin1String(how), fit ? QStringLiteral("that fits") : QStringLiteral("that does not fit"))
            + Fuzzing::difference(expected, after.text));
    return fit;
}

// An input method commit replaces the range it names, counted from the caret once the selection is
// gone; a range outside the page leaves only the general invariants to check.
void checkCommitted(
    const PageMemo &memo, const Page &before, const Page &after, const QString &text, int start, int length)
{
    const int from = before.selectionStart + start;
    Page range;
    range.text = withSelectionReplaced(before, QString());
    range.selectionStart = from;
    range.selectionEnd = from + length;
    if (text.isEmpty() || from < 0 || range.selectionEnd > range.text.size())
        return;
    if (splitsPair(range.text, range.selectionStart))
        --range.selectionStart;
    if (splitsPair(range.text, range.selectionEnd))
        ++range.selectionEnd;
    const QString expected = withSelectionReplaced(range, memo.toMemoText(text));
    FUZZ_CHECK(after.text == before.text || after.text == expected,
        QStringLiteral("an input method commit did not enter the text as toMemoText() gives it: ")
            + Fuzzing::difference(expected, after.text));
}

// Lines.Add puts the line into the last line when that is empty (the text is, or ends with a line
// break), else after a new break; it refuses exactly when that would not fit.
void checkAdded(
    const PageMemo &memo, const Page &before, const Page &after, const QString &line, const QString &refusal)
{
    const QString body = memo.toMemoText(line);
    const bool startsLine = before.text.isEmpty() || before.text.endsWith(QLatin1Char('\n'));
    const QString added = before.text + (startsLine ? body + QLatin1Char('\n') : QLatin1Char('\n') + body);
    const bool fit = fits(before.encoding, before.lineBreak, added);
    FUZZ_CHECK(refusal == (fit ? QString() : QStringLiteral("Unable to insert a line")),
        QStringLiteral("Lines.Add of a line that %1 gave \"%2\"")
            .arg(fit ? QStringLiteral("fits") : QStringLiteral("does not fit"), refusal));
    const QString expected = fit ? added : before.text;
    FUZZ_CHECK(
        after.text == expected, QStringLiteral("Lines.Add: ") + Fuzzing::difference(expected, after.text));
    FUZZ_CHECK(!fit || (after.selectionStart == after.text.size() && after.selectionEnd == after.text.size()),
        QStringLiteral("after Lines.Add the caret is at %1, not behind the line").arg(after.selectionStart));
}

// The last conversion while only selections, undo and redo followed it: undo must bring back the
// page before it, and redo the page after it.
struct Conversion
{
    bool tracked = false;
    bool undone = false;
    Page before;
    Page after;
};

void checkSame(const Page &expected, const Page &actual, const char *what)
{
    FUZZ_CHECK(actual.encoding == expected.encoding,
        QStringLiteral("%1 left the page in %2, not %3")
            .arg(QLatin1String(what), actual.encoding.name(), expected.encoding.name()));
    FUZZ_CHECK(actual.lineBreak == expected.lineBreak,
        QStringLiteral("%1 left the page with %2, not %3")
            .arg(QLatin1String(what), actual.lineBreak.name(), expected.lineBreak.name()));
    FUZZ_CHECK(actual.text == expected.text,
        QLatin1String(what) + QStringLiteral(": ") + Fuzzing::difference(expected.text, actual.text));
}

// ---- The operations, decoded from the input.

Page setSelText(PageMemo &memo, const Page &before, const QString &text)
{
    const bool done = memo.setSelText(text);
    const Page after = pageOf(memo);
    const bool fit = checkReplaced(memo, before, after, text, "setSelText");
    FUZZ_CHECK(done == fit, QStringLiteral("setSelText() returned %1").arg(done));
    return after;
}

Page convert(PageMemo &memo, const Page &before, Encoding target, Conversion &conversion)
{
    const bool done = memo.convertTo(target);
    const Page after = pageOf(memo);
    if (target == before.encoding) {
        FUZZ_CHECK(done, QStringLiteral("converting a page to its own encoding was refused"));
        checkSame(before, after, "converting a page to its own encoding");
        return after;
    }
    const QString text = converted(before.text, target);
    const bool fit = fits(target, before.lineBreak, text);
    FUZZ_CHECK(done == fit,
        QStringLiteral("convertTo(%1) of a page that %2 returned %3")
            .arg(target.name(), fit ? QStringLiteral("fits") : QStringLiteral("does not fit"))
            .arg(done));
    Page expected = before;
    if (fit) {
        expected.text = text;
        expected.encoding = target;
    }
    checkSame(expected, after, fit ? "a conversion" : "a conversion that does not fit");
    if (fit)
        conversion = { true, false, before, after };
    return after;
}

Page convertLineBreaks(PageMemo &memo, const Page &before, LineBreak target, Conversion &conversion)
{
    const bool done = memo.convertLineBreaks(target);
    const Page after = pageOf(memo);
    // Shorter line breaks always fit, even on a page past the limit.
    const bool fit
        = target.length() <= before.lineBreak.length() || fits(before.encoding, target, before.text);
    FUZZ_CHECK(done == fit,
        QStringLiteral("convertLineBreaks(%1) of a page that %2 returned %3")
            .arg(target.name(), fit ? QStringLiteral("fits") : QStringLiteral("does not fit"))
            .arg(done));
    Page expected = before;
    if (fit)
        expected.lineBreak = target;
    checkSame(expected, after, fit ? "a line-break conversion" : "a line-break conversion that does not fit");
    if (fit && target != before.lineBreak)
        conversion = { true, false, before, after };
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

QString described(Encoding encoding)
{
    return encoding.name()
        + (encoding.hasByteOrderMark() ? QStringLiteral(" with a byte order mark") : QString());
}

QString units(const QString &text)
{
    QStringList out;
    for (QChar c : text)
        out << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QLatin1Char('[') + out.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Runs one operation read from the input and checks what it did.
void step(PageMemo &memo, Fuzzing::Input &input, Conversion &conversion)
{
    const Page before = pageOf(memo);
    Page after = before;
    const int operation = input.byte() % 12;
    // Only selections leave the undo stack as it is: anything else may edit the page.
    if (operation != 6 && operation != 7 && operation != 8)
        conversion.tracked = false;
    switch (operation) {
    case 0: {
        const uint8_t modifiers = input.byte();
        const QString text = input.text();
        trace(QStringLiteral("type %1 with modifiers %2").arg(units(text)).arg(modifiers & 31));
        pressAndRelease(memo, Qt::Key_unknown, modifiersOf(modifiers), text);
        after = pageOf(memo);
        checkEntered(memo, before, after, text, "typing");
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
            checkEntered(memo, before, after, text, "an editing key");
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
        checkCommitted(memo, before, after, text, start, length);
        break;
    }
    case 3: {
        const QString text = input.text();
        trace(QStringLiteral("paste %1").arg(units(text)));
        QApplication::clipboard()->setText(text);
        const QString held = QApplication::clipboard()->text();
        memo.paste();
        after = pageOf(memo);
        checkReplaced(memo, before, after, held, "paste");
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
        checkAdded(memo, before, after, line, refusal);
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
        if (conversion.tracked && !conversion.undone) {
            checkSame(conversion.before, after, "undo of a conversion");
            conversion.undone = true;
        } else {
            conversion.tracked = false;
        }
        break;
    case 8:
        trace(QStringLiteral("redo"));
        memo.redo();
        after = pageOf(memo);
        if (conversion.tracked) {
            // Nothing is left to redo right after a conversion.
            checkSame(conversion.undone ? conversion.after : before, after, "redo after a conversion");
            conversion.undone = false;
        }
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
        const int each = fileBytes(before.encoding, before.lineBreak, memo.toMemoText(QString(unit)))
            - before.encoding.headerLength();
        const int full = PageMemo::limits().arePageSized() ? PageMemo::capacity() : 65536;
        const int room = qMax(0,
            full - fileBytes(before.encoding, before.lineBreak, withSelectionReplaced(before, QString()))
                - gap);
        const int breakBytes = before.lineBreak.length();
        QString text;
        if (width > 0) {
            const int lines = room / (width * each + breakBytes);
            text = (QString(width, unit) + QLatin1Char('\n')).repeated(lines);
            text += QString((room - lines * (width * each + breakBytes)) / each, unit);
        } else {
            text = QString(room / each, unit);
        }
        trace(QStringLiteral("fill with %1 in lines of %2").arg(units(QString(unit))).arg(width));
        after = setSelText(memo, before, text);
        break;
    }
    case 11: {
        const uint8_t target = input.byte();
        if (target < 128) {
            trace(QStringLiteral("convert to %1").arg(described(encodingOf(target))));
            after = convert(memo, before, encodingOf(target), conversion);
        } else {
            trace(QStringLiteral("convert to %1 line breaks").arg(lineBreakOf(target).name()));
            after = convertLineBreaks(memo, before, lineBreakOf(target), conversion);
        }
        break;
    }
    }
    trace(QStringLiteral("    the page: %1 bytes in %2 with %3")
              .arg(memo.fileLength())
              .arg(described(after.encoding), after.lineBreak.name()));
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
    Fuzzing::Input input(data, size);
    const uint8_t startByte = input.byte();
    const Encoding start = encodingOf(startByte);
    PageMemo::setLimits(limitsOf(startByte));
    const std::unique_ptr<PageMemo> page = newMemo(start, lineBreakOf(startByte));
    PageMemo &memo = *page;
    FUZZ_CHECK(memo.textLength() == 0 && memo.encoding() == start
            && memo.lineBreak() == lineBreakOf(startByte) && !memo.document()->isUndoAvailable()
            && !memo.document()->isRedoAvailable(),
        QStringLiteral("the page memo did not start empty in %1").arg(start.name()));
    Conversion conversion;
    for (int i = 0; i < 128 && !input.atEnd(); ++i)
        step(memo, input, conversion);
    checkSavedText(memo, pageOf(memo));
    return 0;
}

#include "platform/pagememo.h"

#include "pageformat/error.h"
#include "pageformat/linebreaks.h"
#include "pageformat/pagefile.h"
#include "platform/tabstops.h"

#include <QAbstractUndoItem>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

QString selectionToPageText(QString text)
{
    // QTextCursor marks block ends with U+2029; the page writes CR LF.
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

// Whether a key event that no command took types its text: the rule Qt's own text controls apply.
bool isTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    // Format characters (joiners, direction marks) are typed with Ctrl+Shift on some systems.
    if (first.category() == QChar::Other_Format)
        return true;
    // Ctrl and Ctrl+Shift make command keys; Ctrl+Alt is how some keyboards report AltGr, which types.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        || first == QLatin1Char('\t');
}

// The memo's layout: Qt's plain text layout, told which line a key changed. Qt's takes the removed and
// added characters together as the changed range, so when the line a key changed is coloured again
// (which marks the whole line changed) the range reaches into the lines below, and every key paints
// the whole view again instead of the line. The characters added are the range in the text as it is.
class PageLayout : public QPlainTextDocumentLayout
{
public:
    explicit PageLayout(QTextDocument *document)
        : QPlainTextDocumentLayout(document)
        , m_blocks(document->blockCount())
    {
    }

    // Set by the memo around an edit of its own that neither takes out nor puts in a line break. Only
    // then are the lines what they were: an edit that replaces a line and its break by a break, or its
    // undo, also leaves as many lines, but makes new ones that Qt must see to lay out.
    bool editWithinLine = false;

    // Called before such an edit with its line. Qt compares the line's size after the edit with the
    // size its old layout gives; the tag colours clear that layout before Qt looks, and Qt would lay
    // the line out twice, once only to measure what it was.
    void rememberLine(const QTextBlock &block)
    {
        m_rectBefore = blockBoundingRect(block);
        m_lineBefore = block;
    }
    void forgetLine() { m_lineBefore = QTextBlock(); }

    // The caret's line keeps its glyphs from one layout to the next. Qt otherwise shapes a line's text
    // again each time it is drawn or the caret is placed in it: several times a key, and once for
    // each colour in it. A longer line would keep tens of kilobytes of glyphs on every open page.
    static constexpr int LongestShapedLine = 2000;
    void keepShaped(const QTextBlock &caretLine)
    {
        QTextLayout *wanted
            = caretLine.isValid() && caretLine.length() <= LongestShapedLine ? caretLine.layout() : nullptr;
        if (wanted == m_shaped)
            return;
        if (m_shaped) {
            // Since it was kept, the line may have been split (its first part keeps its layout) or
            // joined to the one before (its layout may be gone): a cursor at its start finds it.
            const QTextBlock at = m_shapedAt.block();
            for (const QTextBlock &line : { at, at.previous() }) {
                if (line.isValid() && line.layout() == m_shaped) {
                    m_shaped->setCacheEnabled(false);
                    break;
                }
            }
        }
        m_shaped = wanted;
        if (wanted) {
            wanted->setCacheEnabled(true);
            m_shapedAt = QTextCursor(caretLine);
        }
    }

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        // Asked for often: the cheap tests first.
        if (m_lineBefore.isValid() && block == m_lineBefore && block.layout()->lineCount() == 0) {
            m_lineBefore = QTextBlock();
            return m_rectBefore;
        }
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        const QTextDocument *doc = document();
        // A line marked changed as a whole with its text as it was (colouring the page marks each line
        // so) is left as Qt has it: the line is laid out when next shown, not at once.
        if (editWithinLine && doc->blockCount() == m_blocks && charsRemoved > 0 && charsAdded > 0
            && charsRemoved != charsAdded && doc->findBlock(from) == doc->findBlock(from + charsAdded - 1))
            charsRemoved = 0;
        m_blocks = doc->blockCount();
        if (!editWithinLine)
            m_lineBefore = QTextBlock();
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        m_lineBefore = QTextBlock();
    }

private:
    int m_blocks;
    // The line an edit within a line is in, and its size before the edit.
    mutable QTextBlock m_lineBefore;
    QRectF m_rectBefore;
    // The caret's line as kept shaped, and a cursor at its start that follows it through edits.
    QTextLayout *m_shaped = nullptr;
    QTextCursor m_shapedAt;
};

// Memo text of a document selection, whose block breaks QTextCursor marks with U+2029.
QString memoTextOf(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// True when the position falls between the two halves of a surrogate pair, where an edit would
// leave each half alone.
bool splitsPair(const QTextDocument *document, int position)
{
    return document->characterAt(position - 1).isHighSurrogate()
        && document->characterAt(position).isLowSurrogate();
}

} // namespace

// A conversion on the undo stack: undoing and redoing it switches the page's encoding back and forth
// with its text.
class EncodingChange : public QAbstractUndoItem
{
public:
    EncodingChange(PageMemo *memo, Encoding before, Encoding after)
        : m_memo(memo)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_memo->setEncoding(m_before); }
    void redo() override { m_memo->setEncoding(m_after); }

private:
    PageMemo *m_memo;
    Encoding m_before;
    Encoding m_after;
};

void MemoLines::Add(const QString &line)
{
    Add(QStringList { line });
}

void MemoLines::Add(const QStringList &lines)
{
    QTextDocument *doc = m_memo.document();
    // A line goes behind a last line that is empty (the text ends with a break), or else after a
    // break of its own.
    bool startsLine = doc->lastBlock().length() <= 1;
    QString added;
    int addedBytes = 0;
    bool full = false;
    for (const QString &line : lines) {
        const QString body = m_memo.toMemoText(line);
        // The line and its break, which the file holds as two bytes.
        const int bytes = m_memo.fileLength(body) + 2;
        if (!m_memo.fits(0, addedBytes + bytes)) {
            full = true;
            break;
        }
        if (startsLine) {
            added += body;
            added += QLatin1Char('\n');
        } else {
            added += QLatin1Char('\n');
            added += body;
            startsLine = body.isEmpty() || body.endsWith(QLatin1Char('\n'));
        }
        addedBytes += bytes;
    }
    // All in one edit: the layout and the caret follow once, not once a line.
    if (!added.isEmpty()) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(added);
        m_memo.setTextCursor(cursor);
    }
    if (full)
        throw Error(QStringLiteral("Unable to insert a line"));
}

int MemoLines::Count() const
{
    const QTextDocument *doc = m_memo.document();
    const int blocks = doc->blockCount();
    return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

QString MemoLines::operator[](int index) const
{
    const QTextBlock block = m_memo.document()->findBlockByNumber(index);
    return block.isValid() ? block.text() : QString();
}

void MemoLines::LoadFromFile(const QString &path, PageFile::FileVersion *version)
{
    const PageFile::Loaded page = PageFile::load(path);
    // Line breaks read as LF alone take two bytes once saved.
    if (page.encoding.headerLength() + page.encoding.fileLength(page.text) > PageMemo::capacity())
        throw TextTooLong();
    m_memo.setPlainText(page.text);
    m_memo.setEncoding(page.encoding);
    m_memo.setModified(false);
    if (version)
        *version = page.version;
}

void MemoLines::LoadFromBytes(const QByteArray &bytes, Encoding encoding)
{
    const QString text = encoding.decode(LineBreaks::normalize(bytes));
    if (encoding.headerLength() + encoding.fileLength(text) > PageMemo::capacity())
        throw TextTooLong();
    m_memo.setPlainText(text);
    m_memo.setEncoding(encoding);
    m_memo.setModified(false);
}

PageFile::FileVersion MemoLines::SaveToFile(const QString &path) const
{
    return PageFile::save(path, m_memo.encoding().encode(m_memo.text()));
}

PageMemo::PageMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new PageLayout(doc));
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    updateTabStops();
    connect(document(), &QTextDocument::contentsChange, this, [this] { m_fileLengthKnown = false; });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        static_cast<PageLayout *>(document()->documentLayout())->keepShaped(textCursor().block());
    });
}

int PageMemo::capacity()
{
    return int(PageFile::TextLimit);
}

QString PageMemo::text() const
{
    // The raw text keeps the no-break space, which toPlainText() turns into a blank; its blocks end
    // in U+2029.
    QString out = document()->toRawText();
    out.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return out;
}

int PageMemo::textLength() const
{
    const QTextDocument *doc = document();
    return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

int PageMemo::fileLength() const
{
    // In Windows-1252 every character the memo holds is one byte.
    if (m_encoding.kind() == Encoding::Windows1252)
        return textLength();
    if (!m_fileLengthKnown) {
        // The text in one piece rather than block by block (a string for each of thousands of
        // lines); a line break, U+2029 in it, counts as the CR LF of the file.
        QString raw = document()->toRawText();
        std::replace(raw.begin(), raw.end(), QChar(QChar::ParagraphSeparator), QChar(u'\n'));
        m_fileLength = int(m_encoding.headerLength() + m_encoding.fileLength(raw));
        m_fileLengthKnown = true;
    }
    return m_fileLength;
}

QString PageMemo::toMemoText(QStringView text) const
{
    return m_encoding.toStorable(LineBreaks::toLineFeeds(text));
}

int PageMemo::pageLength(QStringView memoText)
{
    return int(memoText.size() + memoText.count(QLatin1Char('\n')));
}

int PageMemo::fileLength(QStringView memoText) const
{
    return int(m_encoding.fileLength(memoText));
}

void PageMemo::setEncoding(Encoding encoding)
{
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    m_fileLengthKnown = false;
    emit encodingChanged();
}

bool PageMemo::convertTo(Encoding target)
{
    if (target == m_encoding)
        return true;
    // The characters the new encoding cannot hold, replaced one by one so the caret stays put. Kept
    // as positions, not cursors: a cursor at the end of a replaced range would grow with its text.
    struct Replacement
    {
        int from;
        int to;
        QString text;
    };
    QList<Replacement> replacements;
    qsizetype bytes = target.headerLength();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        bytes += target.fileLength(line) + (block.next().isValid() ? 2 : 0);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const qsizetype n
                = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate() ? 2
                                                                                                         : 1;
            const QStringView ch = QStringView(line).sliced(i, n);
            const QString stored = target.toStorable(ch);
            if (stored != ch)
                replacements.append({ block.position() + int(i), block.position() + int(i + n), stored });
            i += n - 1;
        }
    }
    if (bytes > capacity()) {
        QApplication::beep();
        return false;
    }
    QTextCursor edit(document());
    edit.beginEditBlock();
    // From the end, so the positions still to come stay where they were.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        edit.setPosition(it->from);
        edit.setPosition(it->to, QTextCursor::KeepAnchor);
        edit.insertText(it->text);
    }
    document()->appendUndoItem(new EncodingChange(this, m_encoding, target));
    edit.endEditBlock();
    setEncoding(target);
    return true;
}

int PageMemo::toPagePosition(int documentPosition) const
{
    return documentPosition + document()->findBlock(documentPosition).blockNumber();
}

int PageMemo::toDocumentPosition(int pagePosition) const
{
    const QTextDocument *doc = document();
    if (pagePosition <= 0)
        return 0;
    if (pagePosition >= textLength())
        return doc->characterCount() - 1;
    // The block whose page start is the last one at or before the position: a block numbered b
    // starts b line breaks (one extra character each) later on the page than in the document.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= pagePosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = pagePosition - (block.position() + low);
    // A position between CR and LF stands for the end of the line.
    return block.position() + qMin(offset, block.length() - 1);
}

QString PageMemo::SelText() const
{
    return selectionToPageText(textCursor().selectedText());
}

int PageMemo::selectionPageLength() const
{
    const QTextCursor cursor = textCursor();
    return toPagePosition(cursor.selectionEnd()) - toPagePosition(cursor.selectionStart());
}

int PageMemo::cursorFileLength(const QTextCursor &cursor) const
{
    return rangeFileLength(cursor.selectionStart(), cursor.selectionEnd());
}

int PageMemo::rangeFileLength(int from, int to) const
{
    // A caret without a selection, on every key.
    if (from == to)
        return 0;
    if (m_encoding.kind() == Encoding::Windows1252)
        return toPagePosition(to) - toPagePosition(from);
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    return fileLength(memoTextOf(range));
}

bool PageMemo::fits(int removed, int added) const
{
    return fileLength() - removed + added <= capacity();
}

bool PageMemo::changesBytesAsCounted(const QTextCursor &cursor, QStringView memoText) const
{
    // Not where the edit cuts a surrogate pair or joins its halves, which count as a reference each
    // when apart; nor with characters that QTextCursor::insertText() turns into line breaks, which
    // count as two bytes once in the page.
    const QTextDocument *doc = document();
    if (doc->characterAt(cursor.selectionStart() - 1).isHighSurrogate()
        || doc->characterAt(cursor.selectionEnd()).isLowSurrogate())
        return false;
    for (const QChar c : memoText) {
        if (c.isSurrogate() || c == QChar::ParagraphSeparator || c == QLatin1Char('\r') || c == QChar(0xFDD0)
            || c == QChar(0xFDD1))
            return false;
    }
    return true;
}

bool PageMemo::insertChecked(const QString &memoText)
{
    return replaceChecked(textCursor(), memoText, UndoStep::Own);
}

bool PageMemo::editChecked(
    const QTextCursor &cursor, const QString &memoText, const std::function<bool()> &edit)
{
    const int removed = cursorFileLength(cursor);
    const int added = fileLength(memoText);
    if (!fits(removed, added)) {
        QApplication::beep();
        return false;
    }
    const int before = fileLength();
    const bool counted = changesBytesAsCounted(cursor, memoText);
    auto *layout = static_cast<PageLayout *>(document()->documentLayout());
    const QTextBlock line = document()->findBlock(cursor.selectionStart());
    layout->editWithinLine
        = !memoText.contains(QLatin1Char('\n')) && line == document()->findBlock(cursor.selectionEnd());
    if (layout->editWithinLine)
        layout->rememberLine(line);
    const bool made = edit();
    layout->editWithinLine = false;
    layout->forgetLine();
    // The page's bytes follow from the edit's own, so a UTF-8 page is not counted again on every key.
    if (made && counted && m_encoding.kind() != Encoding::Windows1252) {
        m_fileLength = before - removed + added;
        m_fileLengthKnown = true;
    }
    return made;
}

bool PageMemo::replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step)
{
    const bool made = editChecked(cursor, memoText, [&] {
        if (step == UndoStep::Own)
            cursor.beginEditBlock();
        cursor.insertText(memoText);
        if (step == UndoStep::Own)
            cursor.endEditBlock();
        return true;
    });
    // Setting the caret also brings it into view.
    if (made)
        setTextCursor(cursor);
    return made;
}

void PageMemo::typeChecked(const QString &typed)
{
    QTextCursor cursor = textCursor();
    // Overwrite mode types over the next character of the line, as Qt does.
    if (overwriteMode() && !cursor.hasSelection() && !cursor.atBlockEnd())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    // Without an edit block of its own, the undo stack joins it to the typing around it, as Qt's.
    replaceChecked(cursor, toMemoText(typed), UndoStep::JoinsTyping);
}

QPair<int, int> PageMemo::commitRange(const QInputMethodEvent &event) const
{
    // The text control takes the selection out, then replaces the range relative to the caret; a
    // position outside the document leaves the cursor where it was, as QTextCursor::setPosition does.
    const QTextCursor cursor = textCursor();
    const int selStart = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - selStart;
    const int end = document()->characterCount() - selected;
    int from = selStart + event.replacementStart();
    if (from < 0 || from >= end)
        from = selStart;
    int to = from + event.replacementLength();
    if (to < 0 || to >= end)
        to = from;
    if (to < from)
        std::swap(from, to);
    // A range that starts or ends inside a surrogate pair takes the whole pair.
    const auto inDocument
        = [&](int position) { return position <= selStart ? position : position + selected; };
    if (from != selStart && splitsPair(document(), inDocument(from)))
        --from;
    if (to != selStart && splitsPair(document(), inDocument(to)))
        ++to;
    return { from, to };
}

int PageMemo::commitRemovedFileLength(int from, int to) const
{
    // Back to positions in the document as it is: the selection, the part before it, then the part after.
    const QTextCursor cursor = textCursor();
    const int selStart = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - selStart;
    int removed = cursorFileLength(cursor);
    if (from < selStart)
        removed += rangeFileLength(from, qMin(to, selStart));
    if (to > selStart)
        removed += rangeFileLength(qMax(from, selStart) + selected, to + selected);
    return removed;
}

bool PageMemo::setSelText(const QString &value)
{
    return insertChecked(toMemoText(value));
}

bool PageMemo::replaceRanges(const QList<QPair<int, int>> &ranges, const QString &memoText)
{
    // The page's bytes once every range is replaced, counted before anything changes.
    qsizetype removed = 0;
    for (const auto &[from, to] : ranges)
        removed += rangeFileLength(from, to);
    const qsizetype added = qsizetype(ranges.size()) * fileLength(memoText);
    if (fileLength() - removed + added > capacity()) {
        QApplication::beep();
        return false;
    }
    if (ranges.isEmpty())
        return true;
    QTextCursor edit(document());
    edit.beginEditBlock();
    // From the end, so the ranges still to come stay where they were.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        edit.setPosition(it->first);
        edit.setPosition(it->second, QTextCursor::KeepAnchor);
        edit.insertText(memoText);
    }
    edit.endEditBlock();
    return true;
}

int PageMemo::SelStart() const
{
    return toPagePosition(textCursor().selectionStart());
}

int PageMemo::SelLength() const
{
    return selectionPageLength();
}

void PageMemo::setSelStart(int position)
{
    setSelection(position, 0);
}

void PageMemo::setSelection(int start, int length)
{
    // Neither end falls inside a surrogate pair: the next edit would leave half of it alone.
    int from = toDocumentPosition(start);
    if (splitsPair(document(), from))
        --from;
    QTextCursor cursor(document());
    cursor.setPosition(from);
    if (length > 0) {
        int to = toDocumentPosition(start + length);
        if (splitsPair(document(), to))
            ++to;
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

bool PageMemo::Modified() const
{
    return document()->isModified();
}

void PageMemo::setModified(bool modified)
{
    document()->setModified(modified);
}

void PageMemo::setMenuShortcuts(const QList<QKeySequence> &shortcuts)
{
    m_menuShortcuts = shortcuts;
}

bool PageMemo::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The text control claims keys such as Ctrl+C for itself; a key that a menu holds goes
        // to the menu instead.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_menuShortcuts.contains(pressed)) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void PageMemo::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Enter breaks the line unless Ctrl alone is held (Ctrl+Alt is how some keyboards report AltGr).
    const bool ctrl = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ctrl) {
        // Shift+Enter would put a soft line break into the block; every break is a real one here.
        insertChecked(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Qt runs its commands on a copy of the key. A character typed plainly that the page can take
    // goes in through Qt's own typing, converted to memo text, and the caret, its repaint and the
    // view follow once, as in any editor; any other text goes in through typeChecked(), so the copy
    // carries none.
    QString typed;
    const QTextCursor caret = textCursor();
    if (!overwriteMode() && isTyping(event) && (event->modifiers() & ~Qt::ShiftModifier) == 0) {
        typed = toMemoText(event->text());
        if (!fits(cursorFileLength(caret), fileLength(typed)))
            typed.clear();
    }
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), typed, event->isAutoRepeat(),
        quint16(event->count()), event->device());
    command.setTimestamp(event->timestamp());
    if (typed.isEmpty()) {
        QPlainTextEdit::keyPressEvent(&command);
    } else {
        // Qt types it unless the key ran one of its commands; only what it typed is counted.
        // The caret is a cursor of the document and moves with the edit: where the text ends is
        // taken first.
        const int typedEnd = caret.selectionStart() + int(typed.size());
        const int characters = document()->characterCount() - (caret.selectionEnd() - caret.selectionStart());
        editChecked(caret, typed, [&] {
            QPlainTextEdit::keyPressEvent(&command);
            return command.isAccepted() && document()->characterCount() == characters + typed.size()
                && !textCursor().hasSelection() && textCursor().position() == typedEnd;
        });
    }
    if (command.isAccepted()) {
        event->accept();
        return;
    }
    if (!isTyping(event)) {
        event->ignore();
        return;
    }
    typeChecked(event->text());
    event->accept();
}

void PageMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    // A commit that only deletes (its range, no text) is widened to whole surrogate pairs too.
    if ((commit.isEmpty() && event->replacementLength() == 0) || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString memoText = toMemoText(commit);
    QInputMethodEvent adjusted(event->preeditString(), event->attributes());
    const auto [from, to] = commitRange(*event);
    if (fits(commitRemovedFileLength(from, to), fileLength(memoText))) {
        adjusted.setCommitString(memoText, from - textCursor().selectionStart(), to - from);
    } else {
        QApplication::beep();
        // The text control would take the selection out for a new composition: leave it all as it is.
        if (textCursor().hasSelection()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(&adjusted);
    event->accept();
}

void PageMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    insertChecked(toMemoText(source->text()));
}

QStringList PageMemo::droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
    }
    return files;
}

void PageMemo::dragEnterEvent(QDragEnterEvent *event)
{
    QPlainTextEdit::dragEnterEvent(event);
    // A file manager's drag also carries the file's URL as text, which must not go in.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PageMemo::dragMoveEvent(QDragMoveEvent *event)
{
    QPlainTextEdit::dragMoveEvent(event);
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PageMemo::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (const QStringList files = droppedFiles(data); !files.isEmpty()) {
        const int position = cursorForPosition(event->position().toPoint()).position();
        event->acceptProposedAction();
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
        emit filesDropped(files, position);
        return;
    }
    if (!isReadOnly() && data && data->hasText()) {
        // Text moved within the memo leaves its old place first.
        const bool movedHere = event->dropAction() == Qt::MoveAction && event->source() == viewport();
        const int removed = movedHere ? cursorFileLength(textCursor()) : 0;
        if (!fits(removed, fileLength(toMemoText(data->text())))) {
            QApplication::beep();
            // Not accepted, so a source that moves the text keeps it; the caret stays where it was.
            event->ignore();
            QDragLeaveEvent leave;
            QPlainTextEdit::dragLeaveEvent(&leave);
            return;
        }
    }
    QPlainTextEdit::dropEvent(event);
}

void PageMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    // A submenu such as "Insert Unicode control character" inserts through the text control,
    // around the conversion and the capacity test.
    for (QAction *action : menu->actions()) {
        if (action->menu())
            menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData *PageMemo::createMimeDataFromSelection() const
{
    // The fragment's own plain text would turn no-break spaces into blanks.
    auto *data = new QMimeData;
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    data->setText(text);
    return data;
}

void PageMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateTabStops();
}

void PageMemo::updateTabStops()
{
    setTabStopDistance(TabStopCharacters * fontMetrics().averageCharWidth());
}

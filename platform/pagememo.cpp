#include "platform/pagememo.h"

#include "platform/ansi.h"
#include "platform/error.h"
#include "platform/pagefile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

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

} // namespace

void MemoLines::Add(const QString &line)
{
    QTextDocument *doc = m_memo.document();
    const QTextBlock last = doc->lastBlock();
    const bool startsLine = last.length() <= 1; // the last line is empty: the text ends with a break
    const QString body = PageMemo::toMemoText(line);
    const QString value = startsLine ? body + QLatin1Char('\n') : QLatin1Char('\n') + body;
    if (!m_memo.fits(0, PageMemo::pageLength(value)))
        throw Error(QStringLiteral("Unable to insert a line"));
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(value);
    m_memo.setTextCursor(cursor);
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
    PageFile::FileVersion read;
    const QString text = PageFile::load(path, &read);
    if (PageMemo::pageLength(text) > PageMemo::capacity())
        throw Error(QStringLiteral("Text greater than 32K"));
    m_memo.setPlainText(text);
    m_memo.setModified(false);
    if (version)
        *version = read;
}

PageFile::FileVersion MemoLines::SaveToFile(const QString &path) const
{
    return PageFile::save(path, Ansi::encode(m_memo.text()));
}

PageMemo::PageMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    updateTabStops();
}

int PageMemo::capacity()
{
    return int(PageFile::TextLimit);
}

QString PageMemo::text() const
{
    // Not toPlainText(): it turns the no-break space into a blank.
    QString out;
    out.reserve(textLength());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            out += QLatin1String("\r\n");
        out += block.text();
    }
    return out;
}

int PageMemo::textLength() const
{
    const QTextDocument *doc = document();
    return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

QString PageMemo::toMemoText(QStringView text)
{
    QString breaks = text.toString();
    breaks.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    breaks.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    breaks.replace(QChar::LineSeparator, QLatin1Char('\n'));
    breaks.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return Ansi::toStorable(breaks);
}

int PageMemo::pageLength(QStringView memoText)
{
    return int(memoText.size() + memoText.count(QLatin1Char('\n')));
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
    return cursorPageLength(textCursor());
}

int PageMemo::cursorPageLength(const QTextCursor &cursor) const
{
    return rangePageLength(cursor.selectionStart(), cursor.selectionEnd());
}

int PageMemo::rangePageLength(int from, int to) const
{
    return toPagePosition(to) - toPagePosition(from);
}

bool PageMemo::fits(int removed, int added) const
{
    return textLength() - removed + added <= capacity();
}

bool PageMemo::insertChecked(const QString &memoText)
{
    return replaceChecked(textCursor(), memoText, UndoStep::Own);
}

bool PageMemo::replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step)
{
    if (!fits(cursorPageLength(cursor), pageLength(memoText))) {
        QApplication::beep();
        return false;
    }
    if (step == UndoStep::Own)
        cursor.beginEditBlock();
    cursor.insertText(memoText);
    if (step == UndoStep::Own)
        cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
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

int PageMemo::commitRemovedPageLength(const QInputMethodEvent &event) const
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
    // Back to positions in the document as it is: the part before the selection, then the part after.
    int removed = cursorPageLength(cursor);
    if (from < selStart)
        removed += rangePageLength(from, qMin(to, selStart));
    if (to > selStart)
        removed += rangePageLength(qMax(from, selStart) + selected, to + selected);
    return removed;
}

bool PageMemo::setSelText(const QString &value)
{
    return insertChecked(toMemoText(value));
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
    QTextCursor cursor(document());
    cursor.setPosition(toDocumentPosition(start));
    if (length > 0)
        cursor.setPosition(toDocumentPosition(start + length), QTextCursor::KeepAnchor);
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
    // Qt runs its commands on a copy without text, so it never inserts typed text itself.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
        quint16(event->count()), event->device());
    command.setTimestamp(event->timestamp());
    QPlainTextEdit::keyPressEvent(&command);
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
    if (commit.isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString memoText = toMemoText(commit);
    QInputMethodEvent adjusted(event->preeditString(), event->attributes());
    if (fits(commitRemovedPageLength(*event), pageLength(memoText))) {
        adjusted.setCommitString(memoText, event->replacementStart(), event->replacementLength());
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
        const int removed = movedHere ? selectionPageLength() : 0;
        if (!fits(removed, pageLength(toMemoText(data->text())))) {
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
    setTabStopDistance(8 * fontMetrics().averageCharWidth());
}

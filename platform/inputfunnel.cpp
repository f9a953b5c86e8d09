#include "platform/inputfunnel.h"

#include "platform/memodocument.h"
#include "platform/pagelayout.h"
#include "platform/placekeeper.h"
#include "platform/typedcaret.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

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

// Whether a key can only type: printable text, with no modifier but Shift (or the keypad's). No platform
// binds a command to such a key, so Qt's pass over its key bindings, a good part of a key's time, is
// left out for it.
bool onlyTypes(const QKeyEvent *event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QString text = event->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (!text[i].isPrint())
            return false;
    }
    return !text.isEmpty();
}

} // namespace

InputFunnel::InputFunnel(QPlainTextEdit &editor, MemoDocument &page, PageLayout &layout)
    : m_editor(editor)
    , m_page(page)
    , m_layout(layout)
{
}

bool InputFunnel::admits(qsizetype removed, qsizetype added) const
{
    if (m_page.fits(removed, added))
        return true;
    QApplication::beep();
    return false;
}

bool InputFunnel::insert(const QString &memoText)
{
    return replaceChecked(m_editor.textCursor(), memoText, UndoStep::Own);
}

bool InputFunnel::replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step)
{
    const int removed = m_page.cursorFileLength(cursor);
    const int added = m_page.rules().fileLength(memoText);
    if (!admits(removed, added))
        return false;
    const bool hadSelection = m_editor.textCursor().hasSelection();
    const int before = m_page.fileLength();
    const bool counted = m_page.changesBytesAsCounted(cursor, memoText);
    const QTextDocument *doc = m_editor.document();
    const QTextBlock line = doc->findBlock(cursor.selectionStart());
    m_layout.editWithinLine
        = !memoText.contains(QLatin1Char('\n')) && line == doc->findBlock(cursor.selectionEnd());
    if (m_layout.editWithinLine)
        m_layout.rememberLine(line);
    if (step == UndoStep::Own)
        cursor.beginEditBlock();
    cursor.insertText(memoText);
    if (step == UndoStep::Own)
        cursor.endEditBlock();
    m_layout.editWithinLine = false;
    m_layout.forgetLine();
    // The page's bytes follow from the edit's own, so a UTF-8 page is not counted again on every key.
    if (counted)
        m_page.editCounted(before - removed + added);
    // Setting the caret also shows it and brings it into view; where the edit was at the caret, the
    // caret is only followed there.
    if (!followTypedCaret(m_editor, hadSelection, cursor))
        m_editor.setTextCursor(cursor);
    return true;
}

void InputFunnel::typeChecked(const QString &typed)
{
    QTextCursor cursor = m_editor.textCursor();
    // Overwrite mode types over the next character of the line, as Qt does.
    if (m_editor.overwriteMode() && !cursor.hasSelection() && !cursor.atBlockEnd())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QString memoText = m_page.rules().toMemoText(typed);
    if (typedAlready && typedAlready(cursor, memoText))
        return;
    const QString added = addition ? addition(cursor, memoText) : QString();
    // Without an edit block of its own, the undo stack joins it to the typing around it, as Qt's.
    replaceChecked(cursor, memoText + added, added.isEmpty() ? UndoStep::JoinsTyping : UndoStep::Own);
}

bool InputFunnel::replaceRanges(const QList<QPair<int, int>> &ranges, const QString &memoText)
{
    // The page's bytes once every range is replaced, counted before anything changes.
    qsizetype removed = 0;
    for (const auto &[from, to] : ranges)
        removed += m_page.rangeFileLength(from, to);
    const qsizetype added = qsizetype(ranges.size()) * m_page.rules().fileLength(memoText);
    if (!admits(removed, added))
        return false;
    if (ranges.isEmpty())
        return true;
    QTextCursor edit(m_editor.document());
    edit.beginEditBlock();
    PlaceKeeper::of(&m_editor)->keep();
    // From the end, so the ranges still to come stay where they were.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        edit.setPosition(it->first);
        edit.setPosition(it->second, QTextCursor::KeepAnchor);
        edit.insertText(memoText);
    }
    edit.endEditBlock();
    return true;
}

void InputFunnel::insertMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || m_editor.isReadOnly())
        return;
    insert(m_page.rules().toMemoText(source->text()));
}

void InputFunnel::keyPress(QKeyEvent *event, const std::function<void(QKeyEvent *)> &qtKeyPress)
{
    if (m_editor.isReadOnly()) {
        qtKeyPress(event);
        return;
    }
    // Enter breaks the line unless Ctrl alone is held (Ctrl+Alt is how some keyboards report AltGr).
    const bool ctrl = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ctrl) {
        // Shift+Enter would put a soft line break into the block; every break is a real one here.
        const QString lineBreak(QLatin1Char('\n'));
        insert(lineBreak + (addition ? addition(m_editor.textCursor(), lineBreak) : QString()));
        event->accept();
        return;
    }
    if (onlyTypes(event)) {
        typeChecked(event->text());
        event->accept();
        return;
    }
    // Qt runs its commands on a copy of the key that carries no text: what the key types goes in
    // through typeChecked(), converted and counted.
    QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
        quint16(event->count()), event->device());
    command.setTimestamp(event->timestamp());
    qtKeyPress(&command);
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

QPair<int, int> InputFunnel::commitRange(const QInputMethodEvent &event) const
{
    // The text control takes the selection out, then replaces the range relative to the caret; a
    // position outside the document leaves the cursor where it was, as QTextCursor::setPosition does.
    const QTextCursor cursor = m_editor.textCursor();
    const int selStart = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - selStart;
    const int end = m_editor.document()->characterCount() - selected;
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
    if (from != selStart && m_page.splitsPair(inDocument(from)))
        --from;
    if (to != selStart && m_page.splitsPair(inDocument(to)))
        ++to;
    return { from, to };
}

int InputFunnel::commitRemovedFileLength(int from, int to) const
{
    // Back to positions in the document as it is: the selection, the part before it, then the part after.
    const QTextCursor cursor = m_editor.textCursor();
    const int selStart = cursor.selectionStart();
    const int selected = cursor.selectionEnd() - selStart;
    int removed = m_page.cursorFileLength(cursor);
    if (from < selStart)
        removed += m_page.rangeFileLength(from, qMin(to, selStart));
    if (to > selStart)
        removed += m_page.rangeFileLength(qMax(from, selStart) + selected, to + selected);
    return removed;
}

void InputFunnel::inputMethod(
    QInputMethodEvent *event, const std::function<void(QInputMethodEvent *)> &qtInputMethod)
{
    const QString commit = event->commitString();
    // A commit that only deletes (its range, no text) is widened to whole surrogate pairs too.
    if ((commit.isEmpty() && event->replacementLength() == 0) || m_editor.isReadOnly()) {
        qtInputMethod(event);
        return;
    }
    const QString memoText = m_page.rules().toMemoText(commit);
    QInputMethodEvent adjusted(event->preeditString(), event->attributes());
    const auto [from, to] = commitRange(*event);
    if (admits(commitRemovedFileLength(from, to), m_page.rules().fileLength(memoText))) {
        adjusted.setCommitString(memoText, from - m_editor.textCursor().selectionStart(), to - from);
    } else {
        // The text control would take the selection out for a new composition: leave it all as it is.
        if (m_editor.textCursor().hasSelection()) {
            event->accept();
            return;
        }
    }
    qtInputMethod(&adjusted);
    event->accept();
}

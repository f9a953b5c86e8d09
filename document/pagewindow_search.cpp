/*
 * Runs the page's find, replace and go to line commands. The find and replace commands pass to the
 * dialog obtained for the frame, while findText(), replaceText() and replaceAllText() do the work
 * on the memo. These three search a copy of the text whose offsets equal document positions, so a
 * match can go to a text cursor or a range as it is.
 */
#include "document/pagewindow.h"

#include "document/findreplacedialog.h"
#include "pageformat/linebreaks.h"
#include "platform/application.h"

#include <QTextBlock>
#include <QTextCursor>

// The Page menu's find and replace commands, and the searches the find dialog runs on the page.

namespace {

// The page's text with a line break as one '\n': its positions are the memo document's.
QString documentText(const PageMemo &memo)
{
    // A break left as two characters would push each later match one position too far.
    return LineBreaks::toLineFeeds(memo.text());
}

} // namespace

void PageWindow::find()
{
    FindReplaceDialog::of(frame())->showFor(
        FindReplaceDialog::Mode::Find, LineBreaks::toLineFeeds(editor()->SelText()));
}

void PageWindow::findNext()
{
    FindReplaceDialog::of(frame())->findNext();
}

void PageWindow::findPrevious()
{
    FindReplaceDialog::of(frame())->findPrevious();
}

void PageWindow::replace()
{
    FindReplaceDialog::of(frame())->showFor(
        FindReplaceDialog::Mode::Replace, LineBreaks::toLineFeeds(editor()->SelText()));
}

void PageWindow::goToLine()
{
    GoToLineRequest request;
    request.parent = this;
    request.lineCount = editor()->blockCount();
    request.line = editor()->textCursor().blockNumber() + 1;
    request.exec();
    if (!request.chosen)
        return;
    // The number is held between 1 and the line count, then shifted because blocks count from 0:
    // on a 20-line page 500 becomes 20 and so block 19, and 0 becomes 1 and so block 0.
    const QTextBlock line
        = editor()->document()->findBlockByNumber(qBound(1, *request.chosen, request.lineCount) - 1);
    editor()->setTextCursor(QTextCursor(line));
    editor()->ensureCursorVisible();
}

TextSearch::Match PageWindow::findText(const TextSearch::Query &query, TextSearch::Direction direction)
{
    const TextSearch::Query sought { editor()->toMemoText(query.text), query.matchCase, query.wholeWords };
    const QTextCursor selection = editor()->textCursor();
    // With 3 to 5 selected, a forward search goes on from 5 and a backward one from 3, so
    // repeating it doesn't start inside the match just selected.
    const int from
        = direction == TextSearch::Direction::Forward ? selection.selectionEnd() : selection.selectionStart();
    const TextSearch::Match match = TextSearch::find(documentText(*editor()), sought, from, direction);
    if (match.found()) {
        QTextCursor cursor(editor()->document());
        cursor.setPosition(int(match.position));
        cursor.setPosition(int(match.position + sought.text.size()), QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        editor()->ensureCursorVisible();
    }
    return match;
}

std::optional<TextSearch::Match> PageWindow::replaceText(const TextSearch::Query &query, const QString &value)
{
    const TextSearch::Query sought { editor()->toMemoText(query.text), query.matchCase, query.wholeWords };
    const QTextCursor selection = editor()->textCursor();
    // Only a selection that is itself a match is replaced; otherwise the call just moves on to the
    // next match. The length is compared here because matchesAt() is given the start alone.
    const bool onMatch = selection.selectionEnd() - selection.selectionStart() == sought.text.size()
        && TextSearch::matchesAt(documentText(*editor()), sought, selection.selectionStart());
    if (onMatch && !editor()->setSelText(value))
        return std::nullopt;
    return findText(query, TextSearch::Direction::Forward);
}

std::optional<int> PageWindow::replaceAllText(const TextSearch::Query &query, const QString &value)
{
    const TextSearch::Query sought { editor()->toMemoText(query.text), query.matchCase, query.wholeWords };
    QList<QPair<int, int>> ranges;
    for (const qsizetype at : TextSearch::findAll(documentText(*editor()), sought))
        ranges.append({ int(at), int(at + sought.text.size()) });
    // The ranges all refer to the unchanged text, so they go over in one call.
    if (!editor()->replaceRanges(ranges, editor()->toMemoText(value)))
        return std::nullopt;
    return int(ranges.size());
}

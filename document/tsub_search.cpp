/*
 * Connects the find and replace menu items and carries out the searches on the page's memo. The
 * menu handlers only talk to the find dialog. The search methods convert the wanted text to the
 * memo's form, look for it in a line-feed copy of the page, and apply the resulting offsets to the
 * document itself.
 */
#include "document/tsub.h"

#include "document/findreplacedialog.h"
#include "pageformat/linebreaks.h"
#include "platform/application.h"

#include <QTextCursor>

// The Page menu's find and replace commands, and the searches the find dialog runs on the page.

namespace {

// The page's text with a line break as one '\n': its positions are the memo document's.
QString documentText(const PageMemo &memo)
{
    return LineBreaks::toLineFeeds(memo.text());
}

FindReplaceDialog *findDialog()
{
    return FindReplaceDialog::of(MdiForm::instance());
}

} // namespace

void TSub::connectSearchCommands()
{
    bindHandler(Find1, this, &TSub::Find1Click);
    bindHandler(Findnext1, this, &TSub::Findnext1Click);
    bindHandler(Findprevious1, this, &TSub::Findprevious1Click);
    bindHandler(Replace1, this, &TSub::Replace1Click);
}

void TSub::Find1Click()
{
    findDialog()->showFor(FindReplaceDialog::Mode::Find, LineBreaks::toLineFeeds(Memo1->SelText()));
}

void TSub::Findnext1Click()
{
    findDialog()->findNext();
}

void TSub::Findprevious1Click()
{
    findDialog()->findPrevious();
}

void TSub::Replace1Click()
{
    findDialog()->showFor(FindReplaceDialog::Mode::Replace, LineBreaks::toLineFeeds(Memo1->SelText()));
}

TextSearch::Match TSub::findText(const TextSearch::Query &query, TextSearch::Direction direction)
{
    // Matches are measured by this converted text, so the selection's length below comes from it
    // and not from query.text.
    const TextSearch::Query sought { Memo1->toMemoText(query.text), query.matchCase, query.wholeWords };
    const QTextCursor selection = Memo1->textCursor();
    const int from
        = direction == TextSearch::Direction::Forward ? selection.selectionEnd() : selection.selectionStart();
    const TextSearch::Match match = TextSearch::find(documentText(*Memo1), sought, from, direction);
    if (match.found()) {
        QTextCursor cursor(Memo1->document());
        cursor.setPosition(int(match.position));
        // Moving with the anchor kept selects the match: 4 characters found at 10 give a selection
        // from 10 to 14.
        cursor.setPosition(int(match.position + sought.text.size()), QTextCursor::KeepAnchor);
        Memo1->setTextCursor(cursor);
        Memo1->ensureCursorVisible();
    }
    return match;
}

std::optional<TextSearch::Match> TSub::replaceText(const TextSearch::Query &query, const QString &value)
{
    const TextSearch::Query sought { Memo1->toMemoText(query.text), query.matchCase, query.wholeWords };
    const QTextCursor selection = Memo1->textCursor();
    const bool onMatch = selection.selectionEnd() - selection.selectionStart() == sought.text.size()
        && TextSearch::matchesAt(documentText(*Memo1), sought, selection.selectionStart());
    // When the memo refuses the new text, the empty result tells the caller so, and no search
    // follows. It differs from a match that was not found.
    if (onMatch && !Memo1->setSelText(value))
        return std::nullopt;
    // The query goes on unconverted, since findText() converts it itself.
    return findText(query, TextSearch::Direction::Forward);
}

std::optional<int> TSub::replaceAllText(const TextSearch::Query &query, const QString &value)
{
    const TextSearch::Query sought { Memo1->toMemoText(query.text), query.matchCase, query.wholeWords };
    QList<QPair<int, int>> ranges;
    // Each range is a start and the position after its end: 3 characters found at 4 and 10 give 4
    // to 7 and 10 to 13.
    for (const qsizetype at : TextSearch::findAll(documentText(*Memo1), sought))
        ranges.append({ int(at), int(at + sought.text.size()) });
    if (!Memo1->replaceRanges(ranges, Memo1->toMemoText(value)))
        return std::nullopt;
    // Zero means that nothing matched, while an empty result means that the memo refused the
    // change.
    return int(ranges.size());
}

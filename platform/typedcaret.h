#pragma once

class QPlainTextEdit;
class QTextCursor;

// Sets the editor's caret to a cursor that an edit at the caret has just moved on, as Qt's own typing
// leaves it: shown at once (a key typed while the blink had hidden the caret shows it), remembered
// for Up and Down, brought into view. QPlainTextEdit::setTextCursor() does that too, and also works
// out the old and new caret's rectangles to repaint, each a walk over the lines in view; the edited
// line is repainted anyway. Returns false, changing nothing, where the cursor needs more than that:
// the editor's caret had a selection before the edit (its selection signals are due), the cursor has
// one, or the caret is somewhere else.
bool followTypedCaret(QPlainTextEdit &editor, bool hadSelection, const QTextCursor &cursor);

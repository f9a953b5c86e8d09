#include "platform/typedcaret.h"

#include <QPlainTextEdit>
#include <QTextCursor>

// The caret's shown state is the text control's own: Qt's typing sets it from inside, and no public
// call but setTextCursor() sets it. The private headers are those of the Qt the program is built
// with, and the package depends on that exact Qt (install.cmake).
#include <QtWidgets/private/qwidgettextcontrol_p.h>
#include <QtWidgets/private/qwidgettextcontrol_p_p.h>

bool followTypedCaret(QPlainTextEdit &editor, bool hadSelection, const QTextCursor &cursor)
{
    if (hadSelection || cursor.hasSelection())
        return false;
    auto *control = editor.findChild<QWidgetTextControl *>(QString(), Qt::FindDirectChildrenOnly);
    if (!control)
        return false;
    auto *d = static_cast<QWidgetTextControlPrivate *>(QObjectPrivate::get(control));
    if (d->cursor.position() != cursor.position() || d->cursor.hasSelection())
        return false;
    // As setTextCursor() has it: the cursor that typed carries the column Up and Down keep to.
    d->cursor = cursor;
    d->cursorIsFocusIndicator = false;
    const bool wasOn = d->cursorOn;
    d->cursorOn = d->hasFocus && (d->interactionFlags & (Qt::TextSelectableByKeyboard | Qt::TextEditable));
    // The control's own: the view follows the caret and the input method learns where it is.
    control->ensureCursorVisible();
    // The blink had hidden it: its place is painted again, whatever else the edit repaints.
    if (d->cursorOn && !wasOn)
        editor.viewport()->update(editor.cursorRect().adjusted(-1, -1, 1, 1));
    return true;
}

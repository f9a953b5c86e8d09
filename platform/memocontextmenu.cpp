#include "platform/memocontextmenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>

void MemoContextMenu::popup(QPlainTextEdit &editor, const QContextMenuEvent &event)
{
    QMenu *menu = editor.createStandardContextMenu(event.pos());
    // A submenu such as "Insert Unicode control character" inserts through the text control,
    // around the conversion and the capacity test.
    for (QAction *action : menu->actions()) {
        if (action->menu())
            menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
}

#include "platform/memocontextmenu.h"

#include "platform/pagememo.h"
#include "platform/pagespelling.h"
#include "platform/spellchecker.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Enchant's suggestions take a moment, so only those of the word clicked, and only so many.
constexpr int MostSuggestions = 8;

void addSpelling(PageMemo &editor, QMenu *menu, const QPoint &at)
{
    const PageSpelling *spelling = PageSpelling::of(&editor);
    if (!spelling)
        return;
    const QTextCursor word = spelling->misspeltAt(editor.cursorForPosition(at).position());
    if (word.isNull())
        return;
    const QString text = word.selectedText();
    QAction *first = menu->actions().value(0);
    QList<QAction *> items;
    const QStringList suggestions = SpellChecker::instance().suggestions(text).mid(0, MostSuggestions);
    for (const QString &suggestion : suggestions) {
        auto *item = new QAction(suggestion, menu);
        const int start = editor.toPagePosition(word.selectionStart());
        const int end = editor.toPagePosition(word.selectionEnd());
        // Through the memo's own way in: one undo step, refused with a beep where the page has no room.
        QObject::connect(item, &QAction::triggered, &editor, [&editor, start, end, suggestion] {
            editor.setSelection(start, end - start);
            editor.setSelText(suggestion);
        });
        items << item;
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(QObject::tr("(no suggestions)"), menu);
        none->setEnabled(false);
        items << none;
    }
    auto *add = new QAction(QObject::tr("&Add to dictionary"), menu);
    QObject::connect(add, &QAction::triggered, &editor, [text] { SpellChecker::instance().add(text); });
    auto *ignore = new QAction(QObject::tr("I&gnore"), menu);
    QObject::connect(ignore, &QAction::triggered, &editor, [text] { SpellChecker::instance().ignore(text); });
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    items << add << ignore << separator;
    menu->insertActions(first, items);
}

} // namespace

void MemoContextMenu::popup(PageMemo &editor, const QContextMenuEvent &event)
{
    QMenu *menu = editor.createStandardContextMenu(event.pos());
    // A submenu such as "Insert Unicode control character" inserts through the text control,
    // around the conversion and the capacity test.
    for (QAction *action : menu->actions()) {
        if (action->menu())
            menu->removeAction(action);
    }
    addSpelling(editor, menu, event.pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
}

#pragma once

class QContextMenuEvent;
class PageMemo;

// The page memo's context menu: Qt's own, without the submenus that would put text in around the
// page's rules; on a misspelt word, the spelling's suggestions, "Add to dictionary" and "Ignore"
// come first.
class MemoContextMenu
{
public:
    static void popup(PageMemo &editor, const QContextMenuEvent &event);
};

#pragma once

class QContextMenuEvent;
class QPlainTextEdit;

// The page memo's context menu: Qt's own, without the submenus that would put text in around the
// page's rules.
class MemoContextMenu
{
public:
    static void popup(QPlainTextEdit &editor, const QContextMenuEvent &event);
};

#pragma once

#include <QLatin1String>
#include <QString>

#include <span>

// The HTML fragments of the page window's Insert and Text menus, kept apart from the widgets so
// that every fragment reads in one table. A command is one row here and one item, of the same
// name, in the page window's form: the window runs each row's command from its item.
namespace Markup {

enum class Family {
    Wrapping, // open, selection, close
    Link, // open, selection, "\">", selection, close: the selection is address and text at once
    Fixed, // open alone; nothing is read
    FileTag, // open, reference name of a picked file, close
};

struct Command
{
    QLatin1String component; // the menu item's object name
    Family family;
    QLatin1String open;
    QLatin1String close;

    // Whether the command puts the selection into its fragment; the others replace it.
    bool readsSelection() const { return family == Family::Wrapping || family == Family::Link; }
    // What replaces the page memo's selection. input is the selection (wrapping, link), the
    // reference name (file tag) or unused (fixed). Nothing is cut: a long selection stays whole.
    QString build(const QString &input = QString()) const;
};

// Every command, Insert menu first, each menu in its order.
std::span<const Command> commands();
// The command of a menu item; every name this program asks for is in the table.
const Command &command(QLatin1String component);

// The name under which a picked file goes into a tag, as the file system spells it. A picture in
// the folder of the page (pagePath) or below it is named by its path from there, with '/', so the
// page finds it wherever the folder goes; any other by its file name alone.
QString referenceName(const QString &path, const QString &pagePath = QString());

// True for the pictures a page shows: GIF, JPEG and PNG files, by their names.
bool isPicture(const QString &path);

} // namespace Markup

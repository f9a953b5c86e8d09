#pragma once

#include <QLatin1String>
#include <QString>

#include <span>

// The HTML fragments of the document window's Insert and Text menus, kept apart from the widgets
// so that every fragment reads in one table.
namespace Markup {

enum class Family {
    Wrapping, // open, selection, close
    Link, // open, selection, "\">", selection, close: the selection is address and text at once
    Fixed, // open alone; nothing is read
    FileTag, // open, reference name of the picked file, close
};

enum class Id {
    Return,
    Paragraph,
    Drawline,
    Mailtoemail,
    httpurl,
    Footnote,
    Image,
    BackgroundImage,
    Black,
    Bluemagenta,
    Red,
    White,
    Yellow,
    Bold,
    Center,
    Italics,
    Type1,
    Type2,
    Type3,
    Type4,
};

struct Command
{
    Id id;
    QLatin1String component; // the menu item's object name
    QLatin1String caption;
    QLatin1String shortcut; // portable key text; empty when the item has none
    Family family;
    QLatin1String open;
    QLatin1String close;

    // What replaces the page memo's selection. input is the selection (wrapping, link), the
    // reference name (file tag) or unused (fixed). Nothing is cut: a long selection stays whole.
    QString build(const QString &input = QString()) const;
};

// Every command, Insert menu first, each menu in its order.
std::span<const Command> commands();
const Command &command(Id id);

// The name under which a picked file goes into a tag, as the file system spells it. A picture in
// the folder of the page (pagePath) or below it is named by its path from there, with '/', so the
// page finds it wherever the folder goes; any other by its file name alone.
QString referenceName(const QString &path, const QString &pagePath = QString());

// True for the pictures a page shows: GIF, JPEG and PNG files, by their names.
bool isPicture(const QString &path);

} // namespace Markup

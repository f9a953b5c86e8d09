/*
 * Supplies the HTML fragments for menu items and the file names that go into them. A command is
 * found in a constant table by its item's name, and build() joins its opening text, the input and
 * its closing text as its family asks. For file tags, referenceName() makes the input from the
 * picked file's path. Nothing here changes after start, so the references and spans handed out
 * stay valid while the program runs.
 */
#include "markup/markup.h"

#include "pageformat/filenames.h"

#include <QDir>
#include <QFileInfo>

namespace Markup {

namespace {

// Keeps the pointer without copying, so it is meant for literals, which last as long as the table.
constexpr QLatin1String L(const char *text)
{
    return QLatin1String(text);
}

// Stands as the closing text of Fixed rows, where build() does not read it.
constexpr QLatin1String None {};

// clang-format off
const Command Table[] = {
    // Insert
    { L("returnAction"),          Family::Fixed,    L("<br>"),  None },
    { L("paragraphAction"),       Family::Fixed,    L("<p>"),   None },
    { L("drawLineAction"),        Family::Fixed,    L("<hr>"),  None },
    { L("emailAction"),     Family::Link,     L("<a href=\"mailto:"), L("</a>") },
    { L("linkAction"),         Family::Link,     L("<A HREF=\""),        L("</A>") },
    { L("footnoteAction"),        Family::Wrapping, L("<footnote>"),        L("</footnote>") },
    { L("imageAction"),           Family::FileTag,  L("<IMG SRC=\""),        L("\">") },
    { L("backgroundImageAction"), Family::FileTag,  L("<BODY BACKGROUND=\""), L("\">") },
    { L("blackAction"),           Family::Fixed,    L("<body text=\"#FFFFFF\" bgcolor=\"#000000\">"), None },
    { L("blueMagentaAction"),     Family::Fixed,    L("<body bgcolor=\"#00FFFF\">"), None },
    { L("redAction"),             Family::Fixed,    L("<body bgcolor=\"#FF0000\">"), None },
    { L("whiteAction"),           Family::Fixed,    L("<body bgcolor=\"#FFFFFF\">"), None },
    { L("yellowAction"),          Family::Fixed,    L("<body bgcolor=\"#FFFF00\">"), None },
    // Text
    { L("boldAction"),            Family::Wrapping, L("<B>"),        L("</B>") },
    { L("centerAction"),          Family::Wrapping, L("<center>"),   L("</center>") },
    { L("italicsAction"),         Family::Wrapping, L("<I>"),        L("</I>") },
    { L("heading1Action"),           Family::Wrapping, L("<H1>"),       L("</H1>") },
    { L("heading2Action"),           Family::Wrapping, L("<H2>"),       L("</H2>") },
    { L("heading3Action"),           Family::Wrapping, L("<H3>"),       L("</H3>") },
    { L("heading4Action"),           Family::Wrapping, L("<H4>"),       L("</H4>") },
};
// clang-format on

} // namespace

// A link uses its input twice: "a.htm" becomes both the address and the text shown. Fixed ignores
// the input and leaves the switch to return the opening text alone.
QString Command::build(const QString &input) const
{
    switch (family) {
    case Family::Wrapping:
    case Family::FileTag:
        return open + input + close;
    case Family::Link:
        return open + input + QLatin1String("\">") + input + close;
    case Family::Fixed:
        break;
    }
    return QString(open);
}

std::span<const Command> commands()
{
    return Table;
}

// The name must match exactly, case included. An unknown name ends the program through qFatal, so
// callers need not test the result.
const Command &command(QLatin1String component)
{
    for (const Command &c : Table) {
        if (c.component == component)
            return c;
    }
    qFatal("no markup command %s", component.data());
}

QString referenceName(const QString &path, const QString &pagePath)
{
    if (!pagePath.isEmpty() && QDir::isAbsolutePath(path)) {
        // For a page /site/index.htm, /site/img/a.png gives "img/a.png", which is used;
        // /other/b.png gives "../other/b.png", which is refused below and ends as "b.png".
        const QString relative
            = QDir(QFileInfo(pagePath).absolutePath()).relativeFilePath(QDir::cleanPath(path));
        // The slash in "../" matters: a file in the page's folder whose name merely begins with
        // two dots is still accepted. The result can also be absolute, as between two Windows
        // drives, and is then refused.
        if (!relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..")
            && !QDir::isAbsolutePath(relative))
            return relative;
    }
    return ExtractFileName(path);
}

// Goes by the ending alone, in either case; the file is not opened.
bool isPicture(const QString &path)
{
    for (const char *suffix : { ".gif", ".jpg", ".jpeg", ".png" }) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace Markup

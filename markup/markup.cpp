#include "markup/markup.h"

#include "pageformat/filenames.h"

#include <QDir>
#include <QFileInfo>

namespace Markup {

namespace {

constexpr QLatin1String L(const char *text)
{
    return QLatin1String(text);
}

constexpr QLatin1String None {};

// clang-format off
const Command Table[] = {
    // Insert
    { L("Return1"),          Family::Fixed,    L("<br>"),  None },
    { L("Paragraph1"),       Family::Fixed,    L("<p>"),   None },
    { L("Drawline1"),        Family::Fixed,    L("<hr>"),  None },
    { L("Mailtoemail1"),     Family::Link,     L("<a href=\"mailto:"), L("</a>") },
    { L("httpurl1"),         Family::Link,     L("<A HREF=\""),        L("</A>") },
    { L("Footnote1"),        Family::Wrapping, L("<footnote>"),        L("</footnote>") },
    { L("Image1"),           Family::FileTag,  L("<IMG SRC=\""),        L("\">") },
    { L("BackgroundImage1"), Family::FileTag,  L("<BODY BACKGROUND=\""), L("\">") },
    { L("Black1"),           Family::Fixed,    L("<body text=\"#FFFFFF\" bgcolor=\"#000000\">"), None },
    { L("Bluemagenta1"),     Family::Fixed,    L("<body bgcolor=\"#00FFFF\">"), None },
    { L("Red1"),             Family::Fixed,    L("<body bgcolor=\"#FF0000\">"), None },
    { L("White1"),           Family::Fixed,    L("<body bgcolor=\"#FFFFFF\">"), None },
    { L("Yellow1"),          Family::Fixed,    L("<body bgcolor=\"#FFFF00\">"), None },
    // Text
    { L("Bold1"),            Family::Wrapping, L("<B>"),        L("</B>") },
    { L("Center1"),          Family::Wrapping, L("<center>"),   L("</center>") },
    { L("Italics1"),         Family::Wrapping, L("<I>"),        L("</I>") },
    { L("Type11"),           Family::Wrapping, L("<H1>"),       L("</H1>") },
    { L("Type21"),           Family::Wrapping, L("<H2>"),       L("</H2>") },
    { L("Type31"),           Family::Wrapping, L("<H3>"),       L("</H3>") },
    { L("Type41"),           Family::Wrapping, L("<H4>"),       L("</H4>") },
};
// clang-format on

} // namespace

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
        const QString relative
            = QDir(QFileInfo(pagePath).absolutePath()).relativeFilePath(QDir::cleanPath(path));
        if (!relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..")
            && !QDir::isAbsolutePath(relative))
            return relative;
    }
    return ExtractFileName(path);
}

bool isPicture(const QString &path)
{
    for (const char *suffix : { ".gif", ".jpg", ".jpeg", ".png" }) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace Markup

#include "markup/markup.h"

#include "pageformat/filenames.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace Markup {

namespace {

constexpr QLatin1String L(const char *text)
{
    return QLatin1String(text);
}

constexpr QLatin1String None {};

// clang-format off
const std::array<Command, 20> Table { {
    { Id::Return,          L("Return1"),           L("Return"),           L("Ctrl+R"), Family::Fixed,    L("<br>"),  None },
    { Id::Paragraph,       L("Paragraph1"),        L("Paragraph"),        L("Ctrl+P"), Family::Fixed,    L("<p>"),   None },
    { Id::Drawline,        L("Drawline1"),         L("Draw line"),        L("Ctrl+D"), Family::Fixed,    L("<hr>"),  None },
    { Id::Mailtoemail,     L("Mailtoemail1"),      L("Email"),            None,        Family::Link,     L("<a href=\"mailto:"), L("</a>") },
    { Id::httpurl,         L("httpurl1"),          L("Link <url>"),       L("Ctrl+L"), Family::Link,     L("<A HREF=\""),        L("</A>") },
    { Id::Footnote,        L("Footnote1"),         L("Footnote"),         None,        Family::Wrapping, L("<footnote>"),        L("</footnote>") },
    { Id::Image,           L("Image1"),            L("Image"),            None,        Family::FileTag,  L("<IMG SRC=\""),        L("\">") },
    { Id::BackgroundImage, L("BackgroundImage1"),  L("Background Image"), None,        Family::FileTag,  L("<BODY BACKGROUND=\""), L("\">") },
    { Id::Black,           L("Black1"),            L("Black"),            None,        Family::Fixed,    L("<body text=\"#FFFFFF\" bgcolor=\"#000000\">"), None },
    { Id::Bluemagenta,     L("Bluemagenta1"),      L("Blue (magenta)"),   None,        Family::Fixed,    L("<body bgcolor=\"#00FFFF\">"), None },
    { Id::Red,             L("Red1"),              L("Red"),              None,        Family::Fixed,    L("<body bgcolor=\"#FF0000\">"), None },
    { Id::White,           L("White1"),            L("White"),            None,        Family::Fixed,    L("<body bgcolor=\"#FFFFFF\">"), None },
    { Id::Yellow,          L("Yellow1"),           L("Yellow"),           None,        Family::Fixed,    L("<body bgcolor=\"#FFFF00\">"), None },
    { Id::Bold,            L("Bold1"),             L("Bold"),             L("Ctrl+B"), Family::Wrapping, L("<B>"),        L("</B>") },
    { Id::Center,          L("Center1"),           L("Center"),           L("Ctrl+C"), Family::Wrapping, L("<center>"),   L("</center>") },
    { Id::Italics,         L("Italics1"),          L("Italics"),          L("Ctrl+I"), Family::Wrapping, L("<I>"),        L("</I>") },
    { Id::Type1,           L("Type11"),            L("Type 1"),           None,        Family::Wrapping, L("<H1>"),       L("</H1>") },
    { Id::Type2,           L("Type21"),            L("Type 2"),           None,        Family::Wrapping, L("<H2>"),       L("</H2>") },
    { Id::Type3,           L("Type31"),            L("Type 3"),           None,        Family::Wrapping, L("<H3>"),       L("</H3>") },
    { Id::Type4,           L("Type41"),            L("Type 4"),           None,        Family::Wrapping, L("<H4>"),       L("</H4>") },
} };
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

const Command &command(Id id)
{
    for (const Command &c : Table) {
        if (c.id == id)
            return c;
    }
    Q_UNREACHABLE();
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

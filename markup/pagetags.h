#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The few start tags a page's preview and its browser copy look at, found as a browser finds them:
// comments, end tags, declarations and the text of script, style, title, textarea, iframe and the
// other elements whose text holds no tags hold none, and a quoted attribute value may hold '>'.
namespace PageTags {

struct StartTag
{
    QStringView name; // as the page spells it
    QStringView attributes; // everything between the name and the closing '>'
    qsizetype begin = 0; // the '<'
    qsizetype end = 0; // just behind the '>', or the end of the page
};

// Calls visit with every start tag in order, until visit returns false.
void forEachStartTag(QStringView page, const std::function<bool(const StartTag &)> &visit);

// The value of an attribute in a start tag's attributes, the first one of its name in any letter
// case; an attribute without a value has an empty one. Character references are left as they are.
std::optional<QString> attribute(QStringView attributes, QStringView name);

// The value the page's body has for an attribute ("text", "link", "bgcolor"): as a browser merges
// every <body> tag into the one body, the first tag that gives it; nothing when none does.
std::optional<QString> bodyAttribute(QStringView page, QStringView name);

// The page with <base href="href"> in front of everything its address could change: right behind
// its <head> tag, or when it has none, behind the declarations and comments it starts with. No
// line break is added, so the lines stay the page's own. A page that names its own base address
// keeps it and gets none.
QString withBase(const QString &page, const QString &href);

} // namespace PageTags

/*
 * Decides from the start of a page's text whether browsers read it by today's rules.
 * standardsMode() skips what may stand before the doctype, cuts out what follows its keyword up to
 * the ">", and checks the root name. It then takes up to two identifiers through quoted(), which
 * moves a shared position along and lowers what it returns, so that they can be held against lists
 * in lower case. Nothing is kept between calls.
 */
#include "markup/doctype.h"

#include <QLatin1String>
#include <QString>

namespace Doctype {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The starts of the public identifiers that put a page in quirks mode, as the HTML standard lists
// them, in groups that share a start.
const char *const QuirksStarts[] = {
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer",
    "-//netscape comm. corp.//dtd",
    "-//o'reilly and associates//dtd html",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro",
    "-//softquad//dtd hotmetal pro",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava",
    "-//w3c//dtd html 3",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html",
};

// The quoted identifier after a keyword ("public" or "system") from at, or a null string.
QString quoted(QStringView doctype, qsizetype &at)
{
    // Blanks before the quote are optional. They stay skipped even when no quote follows and the
    // result is null.
    while (at < doctype.size() && isBlank(doctype[at]))
        ++at;
    if (at >= doctype.size() || (doctype[at] != u'"' && doctype[at] != u'\''))
        return QString();
    const qsizetype close = doctype.indexOf(doctype[at], at + 1);
    const qsizetype end = close < 0 ? doctype.size() : close;
    const QString id = doctype.sliced(at + 1, end - at - 1).toString().toLower();
    // Without a closing quote the identifier takes all the rest and at ends one past the size; the
    // bounds tests of a next call then give null.
    at = end + 1;
    // Null is kept for an identifier that is not there, as standardsMode() tells a missing system
    // identifier from an empty one.
    return id.isNull() ? QStringLiteral("") : id;
}

} // namespace

bool standardsMode(QStringView page)
{
    // Blanks, a byte order mark and comments may come before the doctype.
    qsizetype at = 0;
    for (;;) {
        while (at < page.size() && (isBlank(page[at]) || page[at] == QChar::ByteOrderMark))
            ++at;
        if (!page.sliced(at).startsWith(u"<!--"))
            break;
        // From at + 2 the opening dashes can be part of the closing mark: "<!-->" is a whole
        // comment, with the mark found at at + 2 and reading going on at at + 5.
        const qsizetype end = page.indexOf(u"-->", at + 2);
        if (end < 0)
            return false;
        at = end + 3;
    }
    if (!page.sliced(at).startsWith(u"<!doctype", Qt::CaseInsensitive))
        return false;
    const qsizetype gt = page.indexOf(u'>', at);
    // 9 is the length of "<!doctype". That start holds no ">", so the length taken here cannot be
    // negative.
    const QStringView doctype = page.sliced(at + 9, (gt < 0 ? page.size() : gt) - at - 9);
    qsizetype p = 0;
    while (p < doctype.size() && isBlank(doctype[p]))
        ++p;
    if (!doctype.sliced(p).startsWith(u"html", Qt::CaseInsensitive))
        return false;
    p += 4;
    // The name must end here: "htmlx" is not "html".
    if (p < doctype.size() && !isBlank(doctype[p]))
        return false;
    while (p < doctype.size() && isBlank(doctype[p]))
        ++p;
    QString publicId;
    QString systemId;
    if (doctype.sliced(p).startsWith(u"public", Qt::CaseInsensitive)) {
        p += 6;
        publicId = quoted(doctype, p);
        systemId = quoted(doctype, p);
    } else if (doctype.sliced(p).startsWith(u"system", Qt::CaseInsensitive)) {
        p += 6;
        systemId = quoted(doctype, p);
    }
    if (publicId == u"html" || publicId == u"-//w3o//dtd w3 html strict 3.0//en//"
        || publicId == u"-/w3c/dtd html 4.0 transitional/en"
        || systemId == u"http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return false;
    for (const char *start : QuirksStarts) {
        if (publicId.startsWith(QLatin1String(start)))
            return false;
    }
    // These two count as old only without a system identifier: the 4.01 Transitional identifier
    // alone gives false, but followed by a quoted address it gives true.
    if (systemId.isNull()
        && (publicId.startsWith(u"-//w3c//dtd html 4.01 frameset//")
            || publicId.startsWith(u"-//w3c//dtd html 4.01 transitional//")))
        return false;
    return true;
}

} // namespace Doctype

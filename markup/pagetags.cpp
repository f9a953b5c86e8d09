/*
 * Finds the start tags of a whole page in one forward pass, without building a tree, and answers
 * questions about them. forEachStartTag() hands each tag to a visitor, which returns false to
 * stop; bodyAttribute() and withBase() are built on it and read values through attribute(). A
 * tag's name and attributes are views into the page, so the page must stay alive and unchanged
 * during the visit.
 */
#include "markup/pagetags.h"

#include "markup/htmlelements.h"

namespace PageTags {

namespace {

// Line breaks count here, since a tag may spread over several lines of the page.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A "<" begins a start tag only before one of these, so "a < b" and "<3" remain text.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool named(QStringView name, QStringView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Where the tag whose attributes start at from ends: just behind its '>', which a quoted value
// cannot hold; the end of the page when it never closes.
qsizetype tagEnd(QStringView page, qsizetype from)
{
    const qsizetype n = page.size();
    for (qsizetype p = from; p < n; ++p) {
        const QChar c = page[p];
        if (c == u'>')
            return p + 1;
        // A quote matters only behind "=", so a stray one elsewhere in the tag does not hide its
        // ">".
        if (c != u'=')
            continue;
        qsizetype v = p + 1;
        while (v < n && isBlank(page[v]))
            ++v;
        if (v < n && (page[v] == u'"' || page[v] == u'\'')) {
            const qsizetype close = page.indexOf(page[v], v + 1);
            if (close < 0)
                return n;
            // Continues from the closing quote, so a ">" inside the value, as in title="a>b", is
            // passed over.
            p = close;
        }
    }
    return n;
}

// Elements whose text a browser reads as text, tags and all.
bool holdsOnlyText(QStringView name)
{
    // An element the table does not know is taken to hold markup.
    const HtmlElements::Element *element = HtmlElements::find(name);
    return element && element->text != HtmlElements::Text::Markup;
}

// Just behind the comment whose "<!--" is at from, or the end of the page; "<!-->" and "<!--->" are
// whole comments, as browsers read them.
qsizetype commentEnd(QStringView page, qsizetype from)
{
    // Searching from the opener's own two dashes lets them serve for the closing as well, which
    // the short forms need.
    const qsizetype close = page.indexOf(u"-->", from + 2);
    return close < 0 ? page.size() : close + 3;
}

// Behind the declarations, comments and blanks the page starts with.
qsizetype prologEnd(QStringView page)
{
    // Each round skips blanks and one comment or declaration. withBase() inserts here so that the
    // doctype stays first; browsers fall back to quirks mode when a tag comes before it.
    const qsizetype n = page.size();
    qsizetype p = 0;
    for (;;) {
        while (p < n && isBlank(page[p]))
            ++p;
        const QStringView rest = page.sliced(p);
        qsizetype close = -1;
        if (rest.startsWith(u"<!--")) {
            p = commentEnd(page, p);
            close = p < n ? p : -1;
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            close = page.indexOf(u'>', p + 2);
            // Without a ">" this sets p to 0, but close is then -1 and the end of the page is
            // returned before p is used again.
            p = close + 1;
        } else {
            return p;
        }
        if (close < 0)
            return n;
    }
}

} // namespace

void forEachStartTag(QStringView page, const std::function<bool(const StartTag &)> &visit)
{
    const qsizetype n = page.size();
    qsizetype i = 0;
    while ((i = page.indexOf(u'<', i)) >= 0 && i + 1 < n) {
        const QChar next = page[i + 1];
        if (page.sliced(i).startsWith(u"<!--")) {
            i = commentEnd(page, i);
            continue;
        }
        // End tags and declarations are not reported; reading goes on behind their next ">".
        if (next == u'!' || next == u'?' || next == u'/') {
            const qsizetype close = page.indexOf(u'>', i + 2);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (!isAsciiLetter(next)) {
            ++i;
            continue;
        }
        qsizetype p = i + 1;
        // The name also stops at "/", so "br/" is named "br"; the slash is left to the attributes,
        // where attribute() skips it.
        while (p < n && !isBlank(page[p]) && page[p] != u'>' && page[p] != u'/')
            ++p;
        StartTag tag;
        tag.name = page.sliced(i + 1, p - i - 1);
        tag.begin = i;
        tag.end = tagEnd(page, p);
        tag.attributes = page.sliced(p, tag.end - p);
        if (tag.attributes.endsWith(u'>'))
            tag.attributes.chop(1);
        if (!visit(tag))
            return;
        i = tag.end;
        // What looks like a tag in a script or a title is not reported: reading jumps to the
        // element's end tag, which the next round skips. A plaintext element has no end tag, so it
        // takes the rest of the page.
        if (holdsOnlyText(tag.name)) {
            const QString close = QStringLiteral("</") + tag.name.toString();
            const qsizetype at
                = named(tag.name, u"plaintext") ? -1 : page.indexOf(close, i, Qt::CaseInsensitive);
            i = at < 0 ? n : at;
        }
    }
}

// Gives nothing when the attribute is absent, but an empty string when it stands without a value.
// Of duplicates the first counts, as in browsers.
std::optional<QString> attribute(QStringView attributes, QStringView name)
{
    const qsizetype n = attributes.size();
    qsizetype p = 0;
    while (p < n) {
        while (p < n && (isBlank(attributes[p]) || attributes[p] == u'/'))
            ++p;
        const qsizetype nameStart = p;
        // A name takes even a leading '=', as a browser reads it.
        if (p < n)
            ++p;
        while (p < n && !isBlank(attributes[p]) && attributes[p] != u'/' && attributes[p] != u'=')
            ++p;
        const QStringView attributeName = attributes.sliced(nameStart, p - nameStart);
        // Looks past blanks for "=" without moving p. In "nowrap width=5" there is none after the
        // first name, so p stays and "width" is read as the next name.
        qsizetype q = p;
        while (q < n && isBlank(attributes[q]))
            ++q;
        QStringView value;
        if (q < n && attributes[q] == u'=') {
            ++q;
            while (q < n && isBlank(attributes[q]))
                ++q;
            if (q < n && (attributes[q] == u'"' || attributes[q] == u'\'')) {
                qsizetype close = attributes.indexOf(attributes[q], q + 1);
                if (close < 0)
                    close = n;
                value = attributes.sliced(q + 1, close - q - 1);
                // An unclosed value takes the rest and sets close to n; the limit keeps q from
                // passing the end.
                q = qMin(close + 1, n);
            } else {
                const qsizetype start = q;
                // An unquoted value runs to the next blank, slashes included, so "img/a.png" stays
                // whole.
                while (q < n && !isBlank(attributes[q]))
                    ++q;
                value = attributes.sliced(start, q - start);
            }
            p = q;
        }
        if (!attributeName.isEmpty() && named(attributeName, name))
            return value.toString();
    }
    return std::nullopt;
}

// A body tag without the attribute does not end the search; a later one may still supply it.
std::optional<QString> bodyAttribute(QStringView page, QStringView name)
{
    std::optional<QString> found;
    forEachStartTag(page, [&](const StartTag &tag) {
        if (named(tag.name, u"body"))
            found = attribute(tag.attributes, name);
        return !found;
    });
    return found;
}

// A page that already has a base tag with an href is returned unchanged. Otherwise the new tag
// goes right behind the first head tag, ahead of the links and scripts the head holds, or behind
// the prolog if there is no head tag.
QString withBase(const QString &page, const QString &href)
{
    bool ownBase = false;
    qsizetype headEnd = -1;
    forEachStartTag(page, [&](const StartTag &tag) {
        if (named(tag.name, u"base") && attribute(tag.attributes, u"href"))
            ownBase = true;
        else if (headEnd < 0 && named(tag.name, u"head"))
            headEnd = tag.end;
        return !ownBase;
    });
    if (ownBase)
        return page;
    const qsizetype at = headEnd >= 0 ? headEnd : prologEnd(page);
    QString copy = page;
    // Escaping keeps a quote in href from ending the attribute value early.
    copy.insert(at, QStringLiteral("<base href=\"%1\">").arg(href.toHtmlEscaped()));
    return copy;
}

} // namespace PageTags

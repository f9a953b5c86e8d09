#include "markup/tagcheck.h"

#include "markup/doctype.h"
#include "markup/htmlelements.h"
#include "markup/htmlscanner.h"

#include <QLatin1String>

#include <algorithm>
#include <optional>
#include <utility>

namespace TagCheck {

namespace {

bool isOneOf(QStringView name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool named(QStringView name, const char *wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

QString startTagText(QStringView name)
{
    return QLatin1Char('<') + name.toString() + QLatin1Char('>');
}

QString endTagText(QStringView name)
{
    return QLatin1String("</") + name.toString() + QLatin1Char('>');
}

// A page's lines are those the editor shows and the status bar counts: they end in CR, LF, CR LF,
// or the editor's own break between lines (U+2029). A line separator (U+2028) stands inside a line,
// as in the editor and the saved file, so it ends none.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Names are views into the page, which outlives the checker: a page of many tags is read without
// making a string of each.
struct Element
{
    QStringView name; // as written
    const HtmlElements::Element *known = nullptr;
    int line;
    int column;
    // Closed by its own end tag; an element that never is, and whose end tag may not be left out, is
    // reported left open.
    bool closed = false;
    // Crossed already by an end tag that closed an element around it: named by that one only.
    bool crossed = false;
    // Opened by "<x/>", which is reported already: not reported again as left open, crossed or ended
    // by a link.
    bool slashed = false;
    // Where the "<" of its start tag and of the end tag that closed it stand in the page; -1 for none.
    qsizetype at = -1;
    qsizetype endAt = -1;
};

// An end tag closing its element while elements opened inside it, which it cannot close, are open.
struct Crossing
{
    int line;
    int column;
    QString tag;
    QList<qsizetype> inside;
};

class Checker : public Html::ScanHandler
{
public:
    void scan(QStringView page)
    {
        m_pageEnd = page.size();
        m_standardsMode = Doctype::standardsMode(page);
        int state = Html::PageStart;
        qsizetype start = 0;
        const qsizetype n = page.size();
        for (m_line = 1;; ++m_line) {
            qsizetype end = start;
            while (end < n && !isLineBreak(page[end]))
                ++end;
            m_text = page.sliced(start, end - start);
            m_lineStart = start;
            m_counted = { 0, 0 };
            state = Html::scanLine(m_text, state, *this);
            if (end >= n)
                break;
            start = end + 1;
            if (page[end] == u'\r' && start < n && page[start] == u'\n')
                ++start;
        }
        // An element crossed and closed later was closed in the wrong order; one never closed is only
        // left open.
        for (const Crossing &crossing : std::as_const(m_crossings)) {
            QStringList closedLater;
            for (qsizetype id : crossing.inside) {
                if (m_elements[id].closed)
                    closedLater << startTagText(m_elements[id].name);
            }
            if (!closedLater.isEmpty())
                m_problems.append(
                    { Finding::WrongOrder, crossing.line, crossing.column, crossing.tag, closedLater });
        }
        for (const Element &element : std::as_const(m_elements)) {
            if (!element.closed && !element.slashed && !(element.known && element.known->endTagOptional)) {
                m_problems.append(
                    { Finding::LeftOpen, element.line, element.column, startTagText(element.name), {} });
            }
        }
        std::stable_sort(m_problems.begin(), m_problems.end(), [](const Problem &a, const Problem &b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
    }

    QList<Problem> problems() const { return m_problems; }

    QList<Pair> pairs() const
    {
        QList<Pair> pairs;
        for (const Element &element : m_elements)
            pairs.append({ element.at, element.endAt, element.name.size() });
        return pairs;
    }
    // The elements open at the end of what was scanned, innermost last; empty inside a tag or a
    // comment.
    std::optional<QStringList> openNow() const
    {
        if (!m_tag.name.isEmpty() || m_endsInComment)
            return std::nullopt;
        QStringList names;
        for (const qsizetype id : m_open)
            names << m_elements[id].name.toString();
        return names;
    }

    void part(Html::Part part, int start, int length) override
    {
        m_endsInComment = part == Html::Part::Comment && m_lineStart + start + length >= m_pageEnd
            && !m_text.sliced(start, length).endsWith(QLatin1String("-->"));
    }

    void startTag(QStringView name, int start) override
    {
        m_tag = { name, false, position(start), m_lineStart + start };
    }
    void endTag(QStringView name, int start) override
    {
        m_tag = { name, true, position(start), m_lineStart + start };
    }

    void tagClosed(Html::TagClose close) override
    {
        if (m_tag.name.isEmpty())
            return;
        const Tag tag = std::exchange(m_tag, Tag {});
        if (tag.isEnd) {
            endTag(tag);
            return;
        }
        // SVG and MathML elements are read as XML: "/>" closes them, and HTML's rules are not theirs.
        if (close.foreign) {
            if (!close.slash)
                open(tag, HtmlElements::find(tag.name));
            return;
        }
        const HtmlElements::Element *known = HtmlElements::find(tag.name);
        if (known && known->isVoid)
            return;
        if (known && (known->endsParagraph || (m_standardsMode && named(tag.name, "table"))))
            endParagraph(tag);
        if (named(tag.name, "a"))
            endLink(tag);
        open(tag, known);
        if (close.slash) {
            m_elements.last().slashed = true;
            m_problems.append({ Finding::SlashIgnored, tag.where.first, tag.where.second,
                QLatin1Char('<') + tag.name.toString() + QLatin1String("/>"), {} });
        }
    }

private:
    struct Tag
    {
        QStringView name;
        bool isEnd = false;
        std::pair<int, int> where;
        qsizetype at = -1;
    };

    // The line and the status bar's column: characters before index, a surrogate pair counting as
    // one, plus one. The tags of a line come in order, so the count goes on from the last one's
    // instead of from the line's start, which on a long line of many tags would count it over and over.
    std::pair<int, int> position(int index)
    {
        auto &[counted, columns] = m_counted;
        for (; counted < index && counted < m_text.size(); ++counted) {
            if (!m_text[counted].isLowSurrogate())
                ++columns;
        }
        return { m_line, columns + 1 };
    }

    void open(const Tag &tag, const HtmlElements::Element *known)
    {
        m_open << m_elements.size();
        m_elements.append({ tag.name, known, tag.where.first, tag.where.second });
        m_elements.last().at = tag.at;
    }

    // The open element of a name nearest the top, not looked for past an element of the bounds: its
    // place in m_open, or -1.
    qsizetype findOpen(const char *name, std::initializer_list<const char *> bounds) const
    {
        for (qsizetype k = m_open.size() - 1; k >= 0; --k) {
            const QStringView open = m_elements[m_open[k]].name;
            if (named(open, name))
                return k;
            if (isOneOf(open, bounds))
                return -1;
        }
        return -1;
    }

    // A block's start tag ends the paragraph open around it, as browsers read it (within the
    // paragraph's own table cell or button).
    void endParagraph(const Tag &by)
    {
        const qsizetype k = findOpen("p",
            { "applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "button" });
        if (k < 0)
            return;
        takeFromOpen(k);
        m_paragraphsEndedBy.append({ by.name, by.where.first });
    }

    // A link's start tag inside a link ends the outer one, as browsers read it.
    void endLink(const Tag &inner)
    {
        const qsizetype k
            = findOpen("a", { "applet", "caption", "html", "td", "th", "marquee", "object", "template" });
        if (k < 0)
            return;
        // A link left open by "<a .../>" is told of there already.
        const Element &outer = m_elements[m_open[k]];
        if (!outer.slashed) {
            m_problems.append({ Finding::LinkInLink, inner.where.first, inner.where.second,
                startTagText(inner.name), {}, startTagText(outer.name), outer.line });
        }
        takeFromOpen(k);
    }

    // The open element at k ends without an end tag of its own: it is closed for the report, and so
    // are the elements inside it whose end tag may be left out; any other stays open, so that its own
    // end tag further on still finds it.
    void takeFromOpen(qsizetype k)
    {
        m_elements[m_open[k]].closed = true;
        qsizetype kept = k;
        for (qsizetype j = k + 1; j < m_open.size(); ++j) {
            const HtmlElements::Element *known = m_elements[m_open[j]].known;
            if (!(known && known->endTagOptional))
                m_open[kept++] = m_open[j];
        }
        m_open.resize(kept);
    }

    void endTag(const Tag &tag)
    {
        qsizetype k = m_open.size() - 1;
        while (k >= 0 && m_elements[m_open[k]].name.compare(tag.name, Qt::CaseInsensitive) != 0)
            --k;
        if (k < 0) {
            // A </p> whose paragraph a block ended: browsers make an empty paragraph of it.
            if (named(tag.name, "p") && !m_paragraphsEndedBy.isEmpty()) {
                const auto [by, line] = m_paragraphsEndedBy.takeLast();
                m_problems.append({ Finding::ParagraphEnded, tag.where.first, tag.where.second,
                    endTagText(tag.name), {}, startTagText(by), line });
                return;
            }
            m_problems.append(
                { Finding::StrayEndTag, tag.where.first, tag.where.second, endTagText(tag.name), {} });
            return;
        }
        m_elements[m_open[k]].closed = true;
        m_elements[m_open[k]].endAt = tag.at;
        // Open inside it: an element whose end tag may be left out is closed with it; any other stays
        // open, so that its own end tag further on still finds it.
        QList<qsizetype> inside;
        qsizetype kept = k;
        for (qsizetype j = k + 1; j < m_open.size(); ++j) {
            Element &element = m_elements[m_open[j]];
            if (!element.crossed && element.known && element.known->endTagOptional)
                continue;
            // One opened by "<x/>" is told of there already.
            if (!element.crossed && !element.slashed) {
                element.crossed = true;
                inside << m_open[j];
            }
            m_open[kept++] = m_open[j];
        }
        m_open.resize(kept);
        if (!inside.isEmpty())
            m_crossings.append({ tag.where.first, tag.where.second, endTagText(tag.name), inside });
    }

    bool m_standardsMode = false;
    int m_line = 0;
    qsizetype m_lineStart = 0;
    qsizetype m_pageEnd = 0;
    // Whether the text ends inside a comment.
    bool m_endsInComment = false;
    QStringView m_text;
    // How far along the line the columns are counted, and how many there are before it.
    std::pair<qsizetype, int> m_counted;
    Tag m_tag;
    // Every element opened, in page order; m_open holds those open now, innermost last.
    QList<Element> m_elements;
    QList<qsizetype> m_open;
    QList<Crossing> m_crossings;
    QList<Problem> m_problems;
    // The start tags that ended a paragraph, and their lines, each until a </p> with no paragraph to
    // close is told of it, the latest first.
    QList<std::pair<QStringView, int>> m_paragraphsEndedBy;
};

// "<I>", "<I> and <U>", "<I>, <U> and <S>"
QString listed(const QStringList &tags)
{
    if (tags.size() <= 1)
        return tags.value(0);
    return tags.first(tags.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + tags.last();
}

} // namespace

QString Problem::message() const
{
    switch (finding) {
    case Finding::NoCharset:
        return QStringLiteral("The page declares no charset; browsers and servers may show its accented "
                              "letters wrong");
    case Finding::StrayEndTag:
        return QStringLiteral("%1 has no open element to close").arg(tag);
    case Finding::WrongOrder: {
        const QString name = tag.mid(2, tag.size() - 3);
        return QStringLiteral("%1 closes %2 while %3 %4 still open")
            .arg(tag, startTagText(name), listed(openInside),
                openInside.size() == 1 ? QLatin1String("is") : QLatin1String("are"));
    }
    case Finding::LeftOpen:
        return QStringLiteral("%1 is never closed").arg(tag);
    case Finding::SlashIgnored: {
        const QString name = tag.mid(1, tag.size() - 3);
        const HtmlElements::Element *known = HtmlElements::find(name);
        if (known && known->text != HtmlElements::Text::Markup) {
            return QStringLiteral("<%1/>: the slash does not close it; browsers read <%1> and take what "
                                  "follows up to </%1> as its text")
                .arg(name);
        }
        return QStringLiteral("<%1/>: the slash does not close it; browsers read <%1>").arg(name);
    }
    case Finding::ParagraphEnded:
        return QStringLiteral("%1 has no paragraph to close: the %2 on line %3 ended it")
            .arg(tag, cause)
            .arg(causeLine);
    case Finding::LinkInLink:
        return QStringLiteral("%1 is inside the link of line %2; browsers end that link here")
            .arg(tag)
            .arg(causeLine);
    }
    return QString();
}

bool needsCharset(QStringView page, Encoding encoding)
{
    if (std::all_of(page.begin(), page.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    if (encoding.hasByteOrderMark())
        return false;
    // Every character is at least one byte: the first 1024 hold the bytes a declaration counts in.
    return !Encoding::declaresCharset(encoding.encode(page.first(qMin(page.size(), qsizetype(1024)))));
}

QList<Pair> pairs(QStringView page)
{
    Checker checker;
    checker.scan(page);
    return checker.pairs();
}

std::optional<QStringList> openAt(QStringView page, qsizetype offset)
{
    Checker checker;
    checker.scan(page.first(qBound(qsizetype(0), offset, page.size())));
    return checker.openNow();
}

QList<Problem> check(QStringView page, Encoding encoding)
{
    Checker checker;
    checker.scan(page);
    QList<Problem> problems = checker.problems();
    if (needsCharset(page, encoding))
        problems.prepend({ Finding::NoCharset, 1, 1, QString(), {} });
    return problems;
}

} // namespace TagCheck

#include "markup/tagcheck.h"

#include "markup/htmlscanner.h"
#include "pageformat/linebreaks.h"

#include <QLatin1String>

#include <algorithm>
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

QString startTagText(QStringView name)
{
    return QLatin1Char('<') + name.toString() + QLatin1Char('>');
}

QString endTagText(QStringView name)
{
    return QLatin1String("</") + name.toString() + QLatin1Char('>');
}

struct Element
{
    QString name; // as written
    int line;
    int column;
    // Closed by its own end tag; an element that never is, and whose end tag may not be left out, is
    // reported left open.
    bool closed = false;
    // Crossed already by an end tag that closed an element around it: named by that one only.
    bool crossed = false;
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
        const QString text = LineBreaks::toLineFeeds(page);
        const QStringView all(text);
        int state = Html::PageStart;
        qsizetype start = 0;
        for (m_line = 1;; ++m_line) {
            qsizetype end = all.indexOf(QLatin1Char('\n'), start);
            const bool last = end < 0;
            if (last)
                end = all.size();
            m_text = all.sliced(start, end - start);
            m_counted = { 0, 0 };
            state = Html::scanLine(m_text, state, *this);
            if (last)
                break;
            start = end + 1;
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
            if (!element.closed && !endTagOptional(element.name)) {
                m_problems.append(
                    { Finding::LeftOpen, element.line, element.column, startTagText(element.name), {} });
            }
        }
        std::stable_sort(m_problems.begin(), m_problems.end(), [](const Problem &a, const Problem &b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
    }

    QList<Problem> problems() const { return m_problems; }

    void startTag(QStringView name, int start) override
    {
        m_tag = { name.toString(), false, position(start) };
    }
    void endTag(QStringView name, int start) override { m_tag = { name.toString(), true, position(start) }; }

    void tagClosed(bool selfClosing) override
    {
        if (m_tag.name.isEmpty())
            return;
        const Tag tag = std::exchange(m_tag, Tag {});
        if (tag.isEnd) {
            close(tag);
        } else if (!selfClosing && !isVoid(tag.name)) {
            m_open << m_elements.size();
            m_elements.append({ tag.name, tag.where.first, tag.where.second });
        }
    }

private:
    struct Tag
    {
        QString name;
        bool isEnd = false;
        std::pair<int, int> where;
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

    void close(const Tag &tag)
    {
        qsizetype k = m_open.size() - 1;
        while (k >= 0 && m_elements[m_open[k]].name.compare(tag.name, Qt::CaseInsensitive) != 0)
            --k;
        if (k < 0) {
            m_problems.append(
                { Finding::StrayEndTag, tag.where.first, tag.where.second, endTagText(tag.name), {} });
            return;
        }
        m_elements[m_open[k]].closed = true;
        // Open inside it: an element whose end tag may be left out is closed with it; any other stays
        // open, so that its own end tag further on still finds it.
        Crossing crossing { tag.where.first, tag.where.second, endTagText(tag.name), {} };
        QList<qsizetype> open = m_open.first(k);
        for (qsizetype j = k + 1; j < m_open.size(); ++j) {
            Element &element = m_elements[m_open[j]];
            if (!element.crossed && endTagOptional(element.name))
                continue;
            if (!element.crossed) {
                element.crossed = true;
                crossing.inside << m_open[j];
            }
            open << m_open[j];
        }
        m_open = open;
        if (!crossing.inside.isEmpty())
            m_crossings << crossing;
    }

    int m_line = 0;
    QStringView m_text;
    // How far along the line the columns are counted, and how many there are before it.
    std::pair<qsizetype, int> m_counted;
    Tag m_tag;
    // Every element opened, in page order; m_open holds those open now, innermost last.
    QList<Element> m_elements;
    QList<qsizetype> m_open;
    QList<Crossing> m_crossings;
    QList<Problem> m_problems;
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
    }
    return QString();
}

QList<Problem> check(QStringView page)
{
    Checker checker;
    checker.scan(page);
    return checker.problems();
}

bool isVoid(QStringView name)
{
    return isOneOf(name,
        { "br", "hr", "img", "meta", "link", "input", "area", "base", "col", "param", "source", "wbr",
            "embed", "track" });
}

bool endTagOptional(QStringView name)
{
    return isOneOf(name,
        { "p", "li", "dt", "dd", "tr", "td", "th", "option", "thead", "tbody", "tfoot", "head", "body",
            "html", "colgroup", "caption", "optgroup", "rb", "rt", "rtc", "rp" });
}

} // namespace TagCheck

#include "markup/htmlscanner.h"

#include "markup/cssscanner.h"
#include "markup/htmlelements.h"
#include "markup/jsscanner.h"
#include "markup/partruns.h"

#include <QLatin1String>

namespace Html {

void ScanHandler::part(Part, int, int)
{
}
void ScanHandler::startTag(QStringView, int)
{
}
void ScanHandler::endTag(QStringView, int)
{
}
void ScanHandler::tagClosed(TagClose)
{
}

namespace {

// Where the reading stands at a line break.
enum Mode {
    Text,
    InComment,
    InDeclaration, // <!DOCTYPE ...>, <?xml ...?>, </ followed by no name: up to the next ">"
    InTag, // between a tag's name or attributes
    AfterAttributeName, // "=" may follow, after blanks
    BeforeValue, // after "="
    InDoubleQuotes,
    InSingleQuotes,
    InRawText, // the text of a script, style, title, text area, ..., up to its own end tag
    InCdata, // <![CDATA[ ... ]]> in SVG or MathML content
    LastMode = InCdata,
};

// A state holds the mode; while in a start tag whose element matters to what follows (one whose text
// holds no tags, or <svg> and <math>) or in that element's text, which element, as its place in the
// elements' table plus one; how deep the reading is in SVG and MathML elements; and in a style's or
// a script's text, where its own reader stands.
constexpr int ModeBits = 4;
constexpr int ElementBits = 8;
constexpr int DepthBits = 4;
constexpr int MaxDepth = (1 << DepthBits) - 1;
constexpr int InnerShift = ModeBits + ElementBits + DepthBits;
// In a script's start tag and text, besides the script reader's state: whether its type names
// something other than a script (a template, say), whose text stays plain, and whether the
// attribute being read in the tag is its type.
constexpr int NotAScript = 1 << JsStateBits;
constexpr int ReadingType = 1 << (JsStateBits + 1);
constexpr int InnerBits = qMax(CssStateBits, JsStateBits + 2);
static_assert(LastMode < (1 << ModeBits));
static_assert(InnerShift + InnerBits <= StateBits);

int stateOf(Mode mode, int element, int depth, int inner)
{
    return int(mode) | (element << ModeBits) | (depth << (ModeBits + ElementBits)) | (inner << InnerShift);
}

// How a raw text element's text is read.
enum class Language {
    None,
    Css,
    Js,
};

Language languageOf(const HtmlElements::Element *element)
{
    if (!element)
        return Language::None;
    if (element->name == "style")
        return Language::Css;
    if (element->name == "script")
        return Language::Js;
    return Language::None;
}

const HtmlElements::Element *elementAt(int element)
{
    return element > 0 ? &HtmlElements::all()[element - 1] : nullptr;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f')
        || c == QLatin1Char('\r');
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// A tag name runs up to a blank, "/" or ">".
int nameEnd(QStringView line, int from)
{
    int i = from;
    while (i < line.size() && !isBlank(line[i]) && line[i] != QLatin1Char('/') && line[i] != QLatin1Char('>'))
        ++i;
    return i;
}

// The element of a start tag as the state keeps it, or 0 for one that changes nothing of what follows.
int elementOf(QStringView name, bool foreign)
{
    const HtmlElements::Element *element = HtmlElements::find(name);
    if (!element || !(element->foreign || (!foreign && element->text != HtmlElements::Text::Markup)))
        return 0;
    return int(element - HtmlElements::all().data()) + 1;
}

// Whether a script's type attribute names a script, or data read as one (JSON), as browsers run it.
bool namesAScript(QStringView type)
{
    type = type.trimmed();
    if (type.isEmpty())
        return true;
    for (const char *script : { "module", "importmap", "speculationrules" }) {
        if (type.compare(QLatin1String(script), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *script : { "javascript", "ecmascript", "jscript", "livescript", "json" }) {
        if (type.contains(QLatin1String(script), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The end of the well-formed reference at from ("&#169;", "&#xA9;", "&copy;"), or -1.
int referenceEnd(QStringView line, int from)
{
    const int n = int(line.size());
    int i = from + 1;
    if (i < n && line[i] == QLatin1Char('#')) {
        ++i;
        const bool hex = i < n && (line[i] == QLatin1Char('x') || line[i] == QLatin1Char('X'));
        if (hex)
            ++i;
        const int digits = i;
        while (i < n && (hex ? isHexDigit(line[i]) : isAsciiDigit(line[i])))
            ++i;
        if (i == digits)
            return -1;
    } else {
        if (i >= n || !isAsciiLetter(line[i]))
            return -1;
        while (i < n && (isAsciiLetter(line[i]) || isAsciiDigit(line[i])))
            ++i;
    }
    return i < n && line[i] == QLatin1Char(';') ? i + 1 : -1;
}

class LineScanner
{
public:
    LineScanner(QStringView line, int state, ScanHandler &handler, bool withParts)
        : m_line(line)
        , m_n(int(line.size()))
        , m_mode(Mode(state & ((1 << ModeBits) - 1)))
        , m_element((state >> ModeBits) & ((1 << ElementBits) - 1))
        , m_depth((state >> (ModeBits + ElementBits)) & MaxDepth)
        , m_inner(state >> InnerShift)
        , m_handler(handler)
        , m_withParts(withParts)
        , m_runs(handler, withParts)
    {
        if (m_mode > LastMode || m_element > int(HtmlElements::all().size()) || m_inner >= (1 << InnerBits)
            || (m_mode == InRawText && !m_element)) {
            m_mode = Text;
            m_element = 0;
            m_depth = 0;
            m_inner = 0;
        }
    }

    // Reads on from a resume point, noting the resume points after it into points.
    void resumeAt(int at, QList<ResumePoint> *points, const KnownEnd *known)
    {
        m_i = at;
        m_points = points;
        m_nextPoint = at + ResumeSpacing;
        m_known = known;
    }

    int run()
    {
        while (m_i < m_n) {
            if (m_known && m_mode == Text) {
                const QList<ResumePoint> &known = m_known->points;
                while (m_nextKnown < known.size() && known[m_nextKnown].at < m_i)
                    ++m_nextKnown;
                if (m_nextKnown < known.size() && known[m_nextKnown] == ResumePoint { m_i, state() }) {
                    if (m_points)
                        m_points->append(known.mid(m_nextKnown));
                    return m_known->end;
                }
            }
            if (m_points && m_mode == Text && m_i >= m_nextPoint) {
                m_points->append({ m_i, state() });
                m_nextPoint = m_i + ResumeSpacing;
            }
            switch (m_mode) {
            case Text:
                text();
                break;
            case InRawText:
                rawText();
                break;
            case InComment:
                comment(m_i);
                break;
            case InCdata:
                cdata(m_i);
                break;
            case InDeclaration:
                declaration();
                break;
            case InTag:
                inTag();
                break;
            case AfterAttributeName:
                afterAttributeName();
                break;
            case BeforeValue:
                beforeValue();
                break;
            case InDoubleQuotes:
            case InSingleQuotes:
                quoted();
                break;
            }
        }
        m_runs.flush();
        return state();
    }

private:
    int state() const { return stateOf(m_mode, m_element, m_depth, m_element ? m_inner : 0); }

    QChar at(int i) const { return i < m_n ? m_line[i] : QChar(); }

    // References, in text that holds them, from m_i up to end.
    void references(int end)
    {
        for (int i = m_withParts ? m_i : end; i < end; ++i) {
            if (m_line[i] != QLatin1Char('&'))
                continue;
            const int refEnd = referenceEnd(m_line.first(end), i);
            if (refEnd > 0) {
                m_runs.add(Part::Reference, i, refEnd);
                i = refEnd - 1;
            }
        }
        m_i = end;
    }

    void text()
    {
        int lt = int(m_line.indexOf(QLatin1Char('<'), m_i));
        if (lt < 0)
            lt = m_n;
        references(lt);
        if (lt >= m_n)
            return;
        const QChar next = at(lt + 1);
        if (next == QLatin1Char('!')) {
            if (m_line.sliced(lt).startsWith(QLatin1String("<!--"))) {
                // "<!-->" and "<!--->" are whole comments, as browsers read them.
                m_mode = InComment;
                comment(lt, lt + 2);
            } else if (m_depth > 0 && m_line.sliced(lt).startsWith(QLatin1String("<![CDATA["))) {
                m_mode = InCdata;
                cdata(lt, lt + 9);
            } else {
                m_mode = InDeclaration;
                m_i = lt;
            }
        } else if (next == QLatin1Char('?')) {
            m_mode = InDeclaration;
            m_i = lt;
        } else if (next == QLatin1Char('/')) {
            const QChar first = at(lt + 2);
            if (isAsciiLetter(first)) {
                const int end = nameEnd(m_line, lt + 2);
                m_runs.add(Part::Tag, lt, end);
                const QStringView name = m_line.sliced(lt + 2, end - lt - 2);
                m_handler.endTag(name, lt);
                if (m_depth > 0) {
                    const HtmlElements::Element *element = HtmlElements::find(name);
                    if (element && element->foreign)
                        --m_depth;
                }
                m_element = 0;
                m_mode = InTag;
                m_i = end;
            } else if (first == QLatin1Char('>')) {
                // "</>" is dropped by browsers: a tag of nothing.
                m_runs.add(Part::Tag, lt, lt + 3);
                m_i = lt + 3;
            } else {
                m_mode = InDeclaration;
                m_i = lt;
            }
        } else if (isAsciiLetter(next)) {
            const int end = nameEnd(m_line, lt + 1);
            const QStringView name = m_line.sliced(lt + 1, end - lt - 1);
            m_runs.add(Part::Tag, lt, end);
            m_handler.startTag(name, lt);
            if (m_depth > 0) {
                const HtmlElements::Element *element = HtmlElements::find(name);
                if (element && element->endsForeign)
                    m_depth = 0;
            }
            m_element = elementOf(name, m_depth > 0);
            m_inner = 0;
            m_mode = InTag;
            m_i = end;
        } else {
            // A "<" that begins no tag is text, as in "a < b".
            m_i = lt + 1;
        }
    }

    void rawText()
    {
        const HtmlElements::Element *element = elementAt(m_element);
        const QLatin1String name(element->name.data(), qsizetype(element->name.size()));
        int end = m_n;
        for (int lt = int(m_line.indexOf(QLatin1String("</"), m_i));
             lt >= 0 && element->text != HtmlElements::Text::ToTheEnd;
             lt = int(m_line.indexOf(QLatin1String("</"), lt + 1))) {
            const int after = lt + 2 + int(name.size());
            if (after <= m_n && m_line.sliced(lt + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && (after == m_n || isBlank(m_line[after]) || m_line[after] == QLatin1Char('/')
                    || m_line[after] == QLatin1Char('>'))) {
                end = lt;
                break;
            }
        }
        // The end tag ends the element wherever it stands in the style's or script's own reading, in
        // a string or a comment too, as in browsers.
        switch (languageOf(element)) {
        case Language::Css:
            m_inner = scanCss(m_line, m_i, end, m_inner, m_runs);
            break;
        case Language::Js:
            if (!(m_inner & NotAScript))
                m_inner = scanJs(m_line, m_i, end, m_inner, m_runs);
            break;
        case Language::None:
            if (element->text == HtmlElements::Text::Escapable)
                references(end);
            break;
        }
        m_i = end;
        if (end >= m_n)
            return;
        m_inner = 0;
        const int close = end + 2 + int(name.size());
        m_runs.add(Part::Tag, end, close);
        m_handler.endTag(m_line.sliced(end + 2, name.size()), end);
        m_element = 0;
        m_mode = InTag;
        m_i = close;
    }

    // The comment from start, its end looked for from searchFrom.
    void comment(int start, int searchFrom = -1) { enclosed(QLatin1String("-->"), start, searchFrom); }

    // A CDATA section from start, its end looked for from searchFrom: text, coloured as a comment.
    void cdata(int start, int searchFrom = -1) { enclosed(QLatin1String("]]>"), start, searchFrom); }

    // A run coloured as a comment from start up to and with its closing mark, or to the line's end.
    void enclosed(QLatin1String closing, int start, int searchFrom)
    {
        const int end = int(m_line.indexOf(closing, searchFrom < 0 ? start : searchFrom));
        if (end < 0) {
            m_runs.add(Part::Comment, start, m_n);
            m_i = m_n;
            return;
        }
        m_runs.add(Part::Comment, start, end + int(closing.size()));
        m_mode = Text;
        m_i = end + int(closing.size());
    }

    void declaration()
    {
        const int gt = int(m_line.indexOf(QLatin1Char('>'), m_i));
        const int end = gt < 0 ? m_n : gt + 1;
        m_runs.add(Part::Tag, m_i, end);
        if (gt >= 0)
            m_mode = Text;
        m_i = end;
    }

    void closeTag(int length, bool slash)
    {
        m_runs.add(Part::Tag, m_i, m_i + length);
        m_i += length;
        const HtmlElements::Element *element = elementAt(m_element);
        const bool foreign = m_depth > 0 || (element && element->foreign);
        m_handler.tagClosed({ slash, foreign });
        m_element = 0;
        m_mode = Text;
        if (!element)
            return;
        if (element->foreign) {
            // "<svg/>" is an empty element, as in SVG.
            if (!slash && m_depth < MaxDepth)
                ++m_depth;
        } else if (!foreign) {
            // In HTML "<script/>" opens the element as "<script>" does, so its text follows.
            m_element = int(element - HtmlElements::all().data()) + 1;
            m_mode = InRawText;
            m_inner &= NotAScript;
        }
    }

    void inTag()
    {
        const QChar c = m_line[m_i];
        if (isBlank(c)) {
            m_runs.add(Part::Tag, m_i, m_i + 1);
            ++m_i;
        } else if (c == QLatin1Char('>')) {
            closeTag(1, false);
        } else if (c == QLatin1Char('/')) {
            if (at(m_i + 1) == QLatin1Char('>')) {
                closeTag(2, true);
            } else {
                m_runs.add(Part::Tag, m_i, m_i + 1);
                ++m_i;
            }
        } else {
            // A name runs up to a blank, "/", ">" or "="; a first "=" belongs to it.
            int end = m_i + 1;
            while (end < m_n && !isBlank(m_line[end]) && m_line[end] != QLatin1Char('/')
                && m_line[end] != QLatin1Char('>') && m_line[end] != QLatin1Char('='))
                ++end;
            m_runs.add(Part::AttributeName, m_i, end);
            if (languageOf(elementAt(m_element)) == Language::Js) {
                const bool type
                    = m_line.sliced(m_i, end - m_i).compare(QLatin1String("type"), Qt::CaseInsensitive) == 0;
                m_inner = (m_inner & ~ReadingType) | (type ? ReadingType : 0);
            }
            m_i = end;
            m_mode = AfterAttributeName;
        }
    }

    void afterAttributeName()
    {
        const QChar c = m_line[m_i];
        if (isBlank(c)) {
            m_runs.add(Part::Tag, m_i, m_i + 1);
            ++m_i;
        } else if (c == QLatin1Char('=')) {
            m_runs.add(Part::Tag, m_i, m_i + 1);
            ++m_i;
            m_mode = BeforeValue;
        } else {
            m_mode = InTag;
        }
    }

    void beforeValue()
    {
        const QChar c = m_line[m_i];
        if (isBlank(c)) {
            m_runs.add(Part::Tag, m_i, m_i + 1);
            ++m_i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            m_runs.add(Part::AttributeValue, m_i, m_i + 1);
            ++m_i;
            m_valueStart = m_i;
            m_mode = c == QLatin1Char('"') ? InDoubleQuotes : InSingleQuotes;
        } else if (c == QLatin1Char('>')) {
            m_mode = InTag;
        } else {
            int end = m_i + 1;
            while (end < m_n && !isBlank(m_line[end]) && m_line[end] != QLatin1Char('>'))
                ++end;
            m_runs.add(Part::AttributeValue, m_i, end);
            readType(m_i, end);
            m_i = end;
            m_mode = InTag;
        }
    }

    // The value [from, to) of an attribute of the tag: a script's type tells how its text is read.
    void readType(int from, int to)
    {
        if (!(m_inner & ReadingType))
            return;
        m_inner &= ~(ReadingType | NotAScript);
        if (!namesAScript(m_line.sliced(from, to - from)))
            m_inner |= NotAScript;
    }

    void quoted()
    {
        const QChar quote = m_mode == InDoubleQuotes ? QLatin1Char('"') : QLatin1Char('\'');
        const int close = int(m_line.indexOf(quote, m_i));
        const int end = close < 0 ? m_n : close + 1;
        m_runs.add(Part::AttributeValue, m_i, end);
        // A type over lines is taken for a script's.
        if (close >= 0 && m_valueStart >= 0)
            readType(m_valueStart, close);
        m_i = end;
        if (close >= 0)
            m_mode = InTag;
    }

    QStringView m_line;
    int m_n;
    int m_i = 0;
    Mode m_mode;
    int m_element;
    int m_depth;
    int m_inner; // the style's or script's reader's state
    int m_valueStart = -1; // where the quoted value being read began, when on this line
    ScanHandler &m_handler;
    // Without the parts the references found, which change no state, are not looked for.
    bool m_withParts;
    PartRuns m_runs;
    QList<ResumePoint> *m_points = nullptr;
    int m_nextPoint = 0;
    const KnownEnd *m_known = nullptr;
    qsizetype m_nextKnown = 0;
};

} // namespace

int scanLine(QStringView line, int state, ScanHandler &handler)
{
    return LineScanner(line, state < 0 ? PageStart : state, handler, true).run();
}

int scanState(
    QStringView line, int state, ResumePoint resume, QList<ResumePoint> *points, const KnownEnd *known)
{
    ScanHandler nothing;
    if (resume.at < 0)
        resume = { 0, state < 0 ? PageStart : state };
    LineScanner scanner(line, resume.state, nothing, false);
    scanner.resumeAt(resume.at, points, known);
    return scanner.run();
}

} // namespace Html

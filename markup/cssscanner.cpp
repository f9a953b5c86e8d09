/*
 * Splits part of a style sheet line into runs of comments, strings, at-keywords, selectors,
 * properties and values. What must outlast the line is packed into an int: scanCss unpacks the
 * state it is given, reads the characters from `from` up to `to`, adds the runs in text order and
 * returns the state to pass in for the text that follows. State 0 means the top level, outside any
 * comment. Blanks, braces, semicolons and the colon after a property get no run.
 */
#include "markup/cssscanner.h"

#include <QLatin1String>

namespace Html {

namespace {

// What the reader expects next.
enum Context {
    Rules, // selectors, or an at-rule
    Property,
    Value,
    AtRuleOfRules, // after "@media": its block holds rules
    AtRuleOfDeclarations, // after "@font-face" or "@import": its block holds properties
    LastContext = AtRuleOfDeclarations,
};

// A state holds whether the reading is in a comment, the context, how deep it is in blocks (up to
// three; deeper ones are read as the third) and, for each block, whether it holds properties.
constexpr int ContextShift = 1;
// Depth has the two bits 4 and 5, so MaxDepth cannot exceed 3 without moving KindsShift. After
// "@media x {" the state is 16 (depth 1, rules); a following "a {" gives 2 + 32 + 128 = 162.
constexpr int DepthShift = 4;
constexpr int KindsShift = 6;
constexpr int MaxDepth = 3;
static_assert(KindsShift + MaxDepth == CssStateBits);

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f')
        || c == QLatin1Char('\r');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// The blocks of these at-rules hold rules, as the style sheet's top does.
bool holdsRules(QStringView name)
{
    // The name comes without its "@". The suffix tests below also accept prefixed forms such as
    // "-webkit-keyframes".
    for (const char *rules :
        { "media", "supports", "layer", "container", "document", "scope", "starting-style" }) {
        if (name.compare(QLatin1String(rules), Qt::CaseInsensitive) == 0)
            return true;
    }
    return name.endsWith(QLatin1String("keyframes"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("document"), Qt::CaseInsensitive);
}

class CssReader
{
public:
    CssReader(QStringView line, int from, int to, int state, PartRuns &runs)
        : m_line(line)
        , m_i(from)
        , m_to(to)
        , m_comment(state & 1)
        , m_context(Context((state >> ContextShift) & 7))
        , m_depth((state >> DepthShift) & 3)
        , m_kinds((state >> KindsShift) & 7)
        , m_runs(runs)
    {
        // Three bits can hold 5 to 7, which name no context.
        if (m_context > LastContext)
            m_context = Rules;
    }

    int run()
    {
        while (m_i < m_to) {
            if (m_comment)
                comment();
            else
                next();
        }
        // A closing brace leaves its block's bit set, so bits above the depth are cleared here.
        // Thus "a{}" read from state 0 returns to 0, and equal situations give equal states.
        const int kinds = m_kinds & ((1 << m_depth) - 1);
        return int(m_comment) | (m_context << ContextShift) | (m_depth << DepthShift) | (kinds << KindsShift);
    }

private:
    bool startsComment(int i) const
    {
        return m_line[i] == QLatin1Char('/') && i + 1 < m_to && m_line[i + 1] == QLatin1Char('*');
    }

    // The context of the innermost block's text.
    Context blockContext() const { return m_depth > 0 && (m_kinds >> (m_depth - 1)) & 1 ? Property : Rules; }

    void comment()
    {
        const int close = int(m_line.first(m_to).indexOf(QLatin1String("*/"), m_i));
        const int end = close < 0 ? m_to : close + 2;
        m_runs.add(Part::Comment, m_i, end);
        m_comment = close < 0;
        m_i = end;
    }

    void next()
    {
        const QChar c = m_line[m_i];
        if (startsComment(m_i)) {
            m_runs.add(Part::Comment, m_i, m_i + 2);
            m_comment = true;
            m_i += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = m_i + 1;
            // A backslash skips the next character, so an escaped quote does not end the string.
            // That step can pass m_to, hence the qMin. An open string ends at m_to, as the state
            // has no bit for it.
            while (j < m_to && m_line[j] != c)
                j += m_line[j] == QLatin1Char('\\') ? 2 : 1;
            const int end = qMin(j + 1, m_to);
            m_runs.add(Part::String, m_i, end);
            m_i = end;
        } else if (isBlank(c)) {
            ++m_i;
        } else if (c == QLatin1Char('{')) {
            if (m_depth < MaxDepth)
                ++m_depth;
            // Must be read before m_context is replaced. The depth is at least 1 by now, so the
            // shift is never negative.
            const bool properties = m_context != AtRuleOfRules;
            m_kinds = (m_kinds & ~(1 << (m_depth - 1))) | (int(properties) << (m_depth - 1));
            m_context = blockContext();
            ++m_i;
        } else if (c == QLatin1Char('}')) {
            if (m_depth > 0)
                --m_depth;
            m_context = blockContext();
            ++m_i;
        } else if (c == QLatin1Char(';')) {
            if (m_context != Rules)
                m_context = blockContext();
            ++m_i;
        } else if (c == QLatin1Char('@') && (m_context == Rules || m_context == Property)) {
            int end = m_i + 1;
            while (end < m_to && isNameChar(m_line[end]))
                ++end;
            m_runs.add(Part::Keyword, m_i, end);
            m_context
                = holdsRules(m_line.sliced(m_i + 1, end - m_i - 1)) ? AtRuleOfRules : AtRuleOfDeclarations;
            m_i = end;
        } else if (c == QLatin1Char(':') && m_context == Property) {
            m_context = Value;
            ++m_i;
        } else {
            const Part part = m_context == Rules ? Part::Selector
                : m_context == Property          ? Part::Property
                                                 : Part::Value;
            // The first character is taken untested, so each call advances and run() ends.
            int end = m_i + 1;
            while (end < m_to && !endsRun(end))
                ++end;
            m_runs.add(part, m_i, end);
            m_i = end;
        }
    }

    // Whether the character at i ends a selector's, a property's or a value's run.
    bool endsRun(int i) const
    {
        const QChar c = m_line[i];
        return isBlank(c) || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char(';')
            || c == QLatin1Char('"') || c == QLatin1Char('\'') || startsComment(i)
            || (c == QLatin1Char(':') && m_context == Property);
    }

    QStringView m_line;
    int m_i;
    int m_to;
    bool m_comment;
    Context m_context;
    int m_depth;
    // Bit d - 1 is set when the block at depth d holds properties.
    int m_kinds;
    PartRuns &m_runs;
};

} // namespace

int scanCss(QStringView line, int from, int to, int state, PartRuns &runs)
{
    return CssReader(line, from, to, state, runs).run();
}

} // namespace Html

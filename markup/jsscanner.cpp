/*
 * Cuts a stretch of script text into coloured runs in a single pass from left to right. scanJs
 * makes one reader per call, and its run() hands the text at m_i to the handler for the current
 * mode until m_i reaches m_to. Each handler adds its runs in rising order and moves m_i behind
 * what it took. The mode and the operand flag are packed into the returned number, which the
 * caller passes in again for the text that follows.
 */
#include "markup/jsscanner.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <string_view>

namespace Html {

namespace {

// Kept in the low two bits of a state, beside OperandBit. Code has to stay 0, since state 0 is the
// top of a script.
enum Mode {
    Code,
    InBlockComment,
    InTemplate, // a template string, `...`, its ${...} read as part of it
};
// Besides the mode, a state holds whether the token before was an operand, after which a "/" is a
// division rather than the start of a regular expression.
constexpr int OperandBit = 1 << 2;
// OperandBit is 4, the highest bit a state uses, so states run up to 7 and just fit three bits.
static_assert(OperandBit < (1 << JsStateBits));

using namespace std::string_view_literals;

// In the order of their UTF-16 units, for a binary search.
constexpr std::array Keywords = { u"async"sv, u"await"sv, u"break"sv, u"case"sv, u"catch"sv, u"class"sv,
    u"const"sv, u"continue"sv, u"debugger"sv, u"default"sv, u"delete"sv, u"do"sv, u"else"sv, u"export"sv,
    u"extends"sv, u"false"sv, u"finally"sv, u"for"sv, u"function"sv, u"if"sv, u"import"sv, u"in"sv,
    u"instanceof"sv, u"let"sv, u"new"sv, u"null"sv, u"of"sv, u"return"sv, u"static"sv, u"super"sv,
    u"switch"sv, u"this"sv, u"throw"sv, u"true"sv, u"try"sv, u"typeof"sv, u"var"sv, u"void"sv, u"while"sv,
    u"with"sv, u"yield"sv };
// A word out of order would make the binary search in among() miss entries, so the build stops
// instead.
static_assert(std::is_sorted(Keywords.begin(), Keywords.end()));

// After these an expression follows, so a "/" begins a regular expression: "return /x/.test(s)".
constexpr std::array KeywordsBeforeExpression
    = { u"await"sv, u"case"sv, u"delete"sv, u"do"sv, u"else"sv, u"in"sv, u"instanceof"sv, u"new"sv, u"of"sv,
          u"return"sv, u"throw"sv, u"typeof"sv, u"void"sv, u"yield"sv };
static_assert(std::is_sorted(KeywordsBeforeExpression.begin(), KeywordsBeforeExpression.end()));

// Looks word up by its exact case, without copying it. The table has to be sorted by UTF-16 units,
// which the assertions beside both tables check.
template <std::size_t N> bool among(const std::array<std::u16string_view, N> &words, QStringView word)
{
    const std::u16string_view w(word.utf16(), std::size_t(word.size()));
    return std::binary_search(words.begin(), words.end(), w);
}

// Blanks leave m_operand as it was, so the "/" in "a / b" still follows an operand.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\r')
        || c == QChar(0xa0);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isDigit();
}

// Serves a single call: it keeps a view of the line and a reference to the caller's runs, and both
// must outlive it.
class JsReader
{
public:
    JsReader(QStringView line, int from, int to, int state, PartRuns &runs)
        : m_line(line)
        , m_i(from)
        , m_to(to)
        , m_mode(Mode(state & 3))
        , m_operand(state & OperandBit)
        , m_runs(runs)
    {
        // Two bits can also hold 3, which is no mode. run() would find no case for it and loop
        // without moving, so it is read as Code.
        if (m_mode > InTemplate)
            m_mode = Code;
    }

    // Ends because each handler moves m_i on by at least one. After "x = 1" it returns 4, Code
    // with the operand bit, so a "/" opening the next line is a division; after an unclosed block
    // comment the mode bits are 1.
    int run()
    {
        while (m_i < m_to) {
            switch (m_mode) {
            case InBlockComment:
                blockComment();
                break;
            case InTemplate:
                templateString();
                break;
            case Code:
                next();
                break;
            }
        }
        return int(m_mode) | (m_operand ? OperandBit : 0);
    }

private:
    // Gives a null character from m_to on, even where the line itself is longer, so looking ahead
    // never sees text outside the stretch.
    QChar at(int i) const { return i < m_to ? m_line[i] : QChar(); }

    void blockComment()
    {
        const int close = int(m_line.first(m_to).indexOf(QLatin1String("*/"), m_i));
        const int end = close < 0 ? m_to : close + 2;
        m_runs.add(Part::Comment, m_i, end);
        if (close >= 0)
            m_mode = Code;
        m_i = end;
    }

    // The end of the text quoted by quote from m_i, with the closing quote, and whether it closed.
    std::pair<int, bool> quotedEnd(QChar quote) const
    {
        // m_i must already be behind the opening quote, or that quote would be taken for the
        // closing one.
        int j = m_i;
        while (j < m_to && m_line[j] != quote)
            j += m_line[j] == QLatin1Char('\\') ? 2 : 1;
        // A backslash as the last character carries j one past m_to; the end is then cut back to
        // m_to and the text counts as not closed.
        return { qMin(j + 1, m_to), j < m_to };
    }

    // Reads on from behind the opening backquote, or from the start of a later line. A closed
    // template is a value, so a "/" after it divides.
    void templateString()
    {
        const auto [end, closed] = quotedEnd(QLatin1Char('`'));
        m_runs.add(Part::String, m_i, end);
        if (closed) {
            m_mode = Code;
            m_operand = true;
        }
        m_i = end;
    }

    // The end of the regular expression at m_i with its flags, or -1 where it does not end on the line.
    int regExpEnd() const
    {
        // Inside square brackets a "/" does not end the expression. In "/[/]/g" the slash at 2 is
        // passed over, the one at 4 ends it, and with its flag the result is 6.
        bool inClass = false;
        for (int j = m_i + 1; j < m_to; ++j) {
            const QChar c = m_line[j];
            if (c == QLatin1Char('\\')) {
                ++j;
            } else if (inClass) {
                inClass = c != QLatin1Char(']');
            } else if (c == QLatin1Char('[')) {
                inClass = true;
            } else if (c == QLatin1Char('/')) {
                ++j;
                while (j < m_to && m_line[j].isLetter())
                    ++j;
                return j;
            }
        }
        return -1;
    }

    // Takes one token. The order of the tests matters: both comment openers come before the
    // regular expression, which also begins with "/", and a number such as ".5" comes before the
    // lone dot.
    void next()
    {
        const QChar c = m_line[m_i];
        // The flag holds for one token, so it is cleared here; the blank branch puts it back,
        // which keeps "x. default" a property.
        const bool afterDot = std::exchange(m_afterDot, false);
        if (isBlank(c)) {
            m_afterDot = afterDot;
            ++m_i;
        } else if (c == QLatin1Char('/') && at(m_i + 1) == QLatin1Char('/')) {
            m_runs.add(Part::Comment, m_i, m_to);
            m_i = m_to;
        } else if (c == QLatin1Char('/') && at(m_i + 1) == QLatin1Char('*')) {
            m_runs.add(Part::Comment, m_i, m_i + 2);
            m_mode = InBlockComment;
            m_i += 2;
        } else if (c == QLatin1Char('/') && !m_operand && regExpEnd() > 0) {
            const int end = regExpEnd();
            m_runs.add(Part::RegExp, m_i, end);
            m_operand = true;
            m_i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++m_i;
            const int start = m_i - 1;
            // An unclosed string runs to m_to, and the mode stays Code, so the next line is not
            // read as part of it.
            m_i = quotedEnd(c).first;
            m_runs.add(Part::String, start, m_i);
            m_operand = true;
        } else if (c == QLatin1Char('`')) {
            m_runs.add(Part::String, m_i, m_i + 1);
            m_mode = InTemplate;
            ++m_i;
        } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && isAsciiDigit(at(m_i + 1)))) {
            number();
        } else if (isIdentifierStart(c)) {
            int end = m_i + 1;
            while (end < m_to && isIdentifierPart(m_line[end]))
                ++end;
            const QStringView word = m_line.sliced(m_i, end - m_i);
            // "x.default" is a property, not the keyword.
            const bool keyword = !afterDot && among(Keywords, word);
            if (keyword)
                m_runs.add(Part::Keyword, m_i, end);
            // Names and keywords such as "this" count as operands; "return" does not. In "x.return
            // / 2" the word follows a dot, is no keyword, and so the "/" divides.
            m_operand = !keyword || !among(KeywordsBeforeExpression, word);
            m_i = end;
        } else {
            // A closing parenthesis or bracket ends a value; after other signs, such as "=" or
            // "(", a "/" may begin a regular expression.
            m_operand = c == QLatin1Char(')') || c == QLatin1Char(']');
            m_afterDot = c == QLatin1Char('.');
            ++m_i;
        }
    }

    // 42, 3.14, .5, 1e-9, 0xFF, 1_000, 10n
    void number()
    {
        // In a hexadecimal number "e" is a digit, not an exponent: "0x1e+2" stops before the "+",
        // while "1e+2" is taken whole.
        const bool hex = m_line[m_i] == QLatin1Char('0')
            && (at(m_i + 1) == QLatin1Char('x') || at(m_i + 1) == QLatin1Char('X'));
        int end = m_i + 1;
        while (end < m_to) {
            const QChar c = m_line[end];
            const bool exponentSign = !hex && (c == QLatin1Char('+') || c == QLatin1Char('-'))
                && (m_line[end - 1] == QLatin1Char('e') || m_line[end - 1] == QLatin1Char('E'));
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || exponentSign))
                break;
            ++end;
        }
        m_runs.add(Part::Number, m_i, end);
        m_operand = true;
        m_i = end;
    }

    QStringView m_line;
    int m_i;
    int m_to;
    Mode m_mode;
    // Whether the last token ended a value. Blanks and comments do not change it.
    bool m_operand;
    bool m_afterDot = false;
    PartRuns &m_runs;
};

} // namespace

// from, to and the added runs all count from the start of line. An empty stretch adds nothing and
// hands a valid state back unchanged.
int scanJs(QStringView line, int from, int to, int state, PartRuns &runs)
{
    return JsReader(line, from, to, state, runs).run();
}

} // namespace Html

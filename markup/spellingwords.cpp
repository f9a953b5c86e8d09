/*
 * Picks out the words of a line that a spelling check reads, by letting the scanner find the
 * markup and taking what lies between its runs as text. The scanner calls back into a Reader,
 * which gathers words from those gaps and from chosen attribute values, and notes separately where
 * script and style text stands. Words inside such code are dropped only when the line is finished.
 * SpellingState carries what must outlast a line, so lines have to be read in page order. The
 * page's language is found apart from this, by a regular expression.
 */
#include "markup/spellingwords.h"

#include "markup/htmlscanner.h"

#include <QRegularExpression>

namespace Html {

namespace {

bool isCode(QStringView name)
{
    return name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0;
}

bool isReadAttribute(QStringView name)
{
    return name.compare(QLatin1String("alt"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0;
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Marks count as letters, so an "e" followed by a combining accent does not split its word.
bool isWordLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

// A character that, between letters or digits, joins words into something that is not prose:
// "index.html", "me@example.org", "AT&T" ("and/or" is the price of that).
bool isJoiner(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('@') || c == QLatin1Char('/') || c == QLatin1Char('\\')
        || c == QLatin1Char(':') || c == QLatin1Char('_') || c == QLatin1Char('&') || c == QLatin1Char('=');
}

// Collects the runs the scanner finds, and where scripts and styles hold text.
class Reader : public ScanHandler
{
public:
    Reader(QStringView line, SpellingState &state)
        : m_line(line)
        , m_state(state)
    {
        // A line that begins inside a script or style is code from its first character, with no
        // start tag to show it.
        if (!state.code.isEmpty())
            m_codeFrom = 0;
    }

    void part(Part part, int start, int length) override
    {
        // The gap before this run is read before the run itself, which keeps the words in line
        // order.
        if (start > m_end)
            words(m_end, start);
        m_end = start + length;
        ++m_parts;
        // If three runs came before tagClosed, m_codeAfterPart is 3; the next run raises m_parts
        // to 4, so this holds and the code starts behind that run.
        if (m_codeFrom < 0 && m_codeAfterPart == m_parts - 1) {
            m_codeFrom = m_end;
            m_codeAfterPart = -1;
        }
        if (part == Part::AttributeName) {
            // Kept in the state because a value may go on after a line break, where no attribute
            // name comes before it.
            m_state.readValue = isReadAttribute(m_line.sliced(start, length));
        } else if (part == Part::AttributeValue) {
            if (m_state.readValue)
                value(start, start + length);
        }
    }
    void startTag(QStringView name, int) override
    {
        m_state.readValue = false;
        m_tag = name.toString();
    }
    void endTag(QStringView name, int start) override
    {
        m_state.readValue = false;
        m_tag.clear();
        if (!m_state.code.isEmpty() && name.compare(m_state.code, Qt::CaseInsensitive) == 0) {
            // The range stops at the "<" of the end tag. Clearing m_codeFrom lets a second script
            // on the same line get a range of its own.
            m_codes << qMakePair(m_codeFrom < 0 ? 0 : m_codeFrom, start);
            m_codeFrom = -1;
            m_state.code.clear();
        }
    }
    void tagClosed(TagClose close) override
    {
        m_state.readValue = false;
        // The slash ends the element only in foreign content such as SVG; an HTML "<script/>"
        // still opens one.
        if (m_state.code.isEmpty() && isCode(m_tag) && !(close.slash && close.foreign)) {
            m_state.code = m_tag;
            // The ">" is in the run the scanner hands on next.
            m_codeAfterPart = m_parts;
        }
        m_tag.clear();
    }

    QList<Word> finish()
    {
        if (m_end < m_line.size())
            words(m_end, int(m_line.size()));
        // No run followed the start tag's close. Reading the tail above did not move m_end, so it
        // still marks the end of the last run.
        if (m_codeFrom < 0 && m_codeAfterPart >= 0)
            m_codeFrom = m_end;
        if (!m_state.code.isEmpty())
            m_codes << qMakePair(m_codeFrom < 0 ? 0 : m_codeFrom, int(m_line.size()));
        QList<Word> words;
        for (const Word &word : std::as_const(m_words)) {
            bool inCode = false;
            for (const auto &code : std::as_const(m_codes))
                inCode = inCode || (word.start >= code.first && word.start < code.second);
            if (!inCode)
                words << word;
        }
        return words;
    }

private:
    // A quoted value's quotes are no part of its text.
    void value(int from, int to)
    {
        // Each quote is tested by itself: a value split over lines has its opening quote on one
        // and its closing quote on another.
        if (from < to && (m_line[from] == QLatin1Char('"') || m_line[from] == QLatin1Char('\'')))
            ++from;
        if (to > from && (m_line[to - 1] == QLatin1Char('"') || m_line[to - 1] == QLatin1Char('\'')))
            --to;
        words(from, to);
    }

    void words(int from, int to)
    {
        int i = from;
        while (i < to) {
            if (!isWordLetter(m_line[i]) && !m_line[i].isDigit()) {
                ++i;
                continue;
            }
            const int start = i;
            bool digits = false;
            // An apostrophe stays in the word only with a letter behind it: "don't" is one word,
            // while "dogs'" ends before the apostrophe. A digit spoils the whole run, so "h1" is
            // not checked.
            while (i < to) {
                const QChar c = m_line[i];
                if (isWordLetter(c) || c.isDigit()) {
                    digits = digits || c.isDigit();
                    ++i;
                } else if (isApostrophe(c) && i + 1 < to && isWordLetter(m_line[i + 1]) && i > start) {
                    ++i;
                } else {
                    break;
                }
            }
            // The neighbours are looked up in the whole line, not just in [from, to). In
            // "index.html" the dot at 5 has letters on both sides, so both words are dropped; a
            // full stop before a space drops nothing.
            const int n = int(m_line.size());
            const bool joinedBefore
                = start > 1 && isJoiner(m_line[start - 1]) && m_line[start - 2].isLetterOrNumber();
            const bool joinedAfter = i + 1 < n && isJoiner(m_line[i]) && m_line[i + 1].isLetterOrNumber();
            const bool reference = (i < n && m_line[i] == QLatin1Char('&')) || afterReference(start);
            if (!digits && !joinedBefore && !joinedAfter && !reference)
                m_words << Word { start, i - start };
        }
    }

    // The word at start follows a character reference ("&eacute;t&eacute;").
    bool afterReference(int start) const
    {
        if (start == 0 || m_line[start - 1] != QLatin1Char(';'))
            return false;
        // Walks back over the reference's name or number, and only an "&" in front of it makes it
        // a reference: "word;next" has none.
        int i = start - 2;
        while (i >= 0 && (m_line[i].isLetterOrNumber() || m_line[i] == QLatin1Char('#')))
            --i;
        return i >= 0 && m_line[i] == QLatin1Char('&');
    }

    QStringView m_line;
    SpellingState &m_state;
    QString m_tag;
    int m_end = 0;
    int m_parts = 0;
    int m_codeAfterPart = -1;
    int m_codeFrom = -1;
    QList<QPair<int, int>> m_codes;
    QList<Word> m_words;
};

} // namespace

QList<Word> spellingWords(QStringView line, SpellingState &state)
{
    // The reader changes state.code and state.readValue while the scan runs; finish must come
    // after it, to read the tail and close an open code range.
    Reader reader(line, state);
    state.scan = scanLine(line, state.scan, reader);
    return reader.finish();
}

QString pageLanguage(QStringView page)
{
    // Built once and reused. [^>] keeps the search within the tag, and without a match captured(1)
    // is empty.
    static const QRegularExpression html(
        QStringLiteral("<html\\b[^>]*?\\blang\\s*=\\s*[\"']?([A-Za-z]+(?:[-_][A-Za-z0-9]+)*)"),
        QRegularExpression::CaseInsensitiveOption);
    return html.match(page).captured(1);
}

} // namespace Html

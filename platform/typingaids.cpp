/*
 * Decides what text the typing aids add to a key, and which keys they swallow. The funnel is
 * handed addition(), which answers a line break or a "/", and typedAlready(), which tells whether
 * a typed character was put in already with a completed end tag. The two share m_over and
 * m_overAt: what the first answers decides what the second swallows. Line numbers, the matching
 * tag and the name list are objects of their own, to which calls are passed on.
 */
#include "platform/typingaids.h"

#include "markup/htmlelements.h"
#include "markup/tagcheck.h"
#include "platform/inputfunnel.h"
#include "platform/linenumbermargin.h"
#include "platform/matchingtag.h"
#include "platform/pagememo.h"
#include "platform/tagcompleter.h"

#include <QKeyEvent>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// An empty key marks an aid with no stored choice: chosen() then answers true and choose() writes
// nothing.
QString keyOf(TypingAids::Aid aid)
{
    switch (aid) {
    case TypingAids::Aid::LineNumbers:
        return QStringLiteral("Options/LineNumbers");
    case TypingAids::Aid::AutoIndent:
        return QStringLiteral("Options/AutoIndent");
    case TypingAids::Aid::CloseTags:
        return QStringLiteral("Options/CloseTags");
    case TypingAids::Aid::MatchingTag:
    case TypingAids::Aid::Completion:
        break;
    }
    return QString();
}

} // namespace

bool TypingAids::chosen(Aid aid)
{
    const QString key = keyOf(aid);
    return key.isEmpty() || QSettings().value(key, true).toBool();
}

// Writes the setting alone; an editor already open changes through setOn().
void TypingAids::choose(Aid aid, bool on)
{
    if (const QString key = keyOf(aid); !key.isEmpty())
        QSettings().setValue(key, on);
}

TypingAids::TypingAids(PageMemo &memo, InputFunnel &funnel)
    : QObject(&memo)
    , m_autoIndent(chosen(Aid::AutoIndent))
    , m_closeTags(chosen(Aid::CloseTags))
    , m_lineNumbers(new LineNumberMargin(memo))
    , m_matchingTag(new MatchingTag(memo))
    , m_completer(new TagCompleter(memo, funnel))
{
    m_lineNumbers->setOn(chosen(Aid::LineNumbers));
    // Both lambdas hold this, so the funnel must not call them once the aids are gone.
    funnel.addition
        = [this](const QTextCursor &cursor, const QString &typed) { return addition(cursor, typed); };
    funnel.typedAlready
        = [this](const QTextCursor &cursor, const QString &typed) { return typedAlready(cursor, typed); };
}

bool TypingAids::isOn(Aid aid) const
{
    switch (aid) {
    case Aid::LineNumbers:
        return m_lineNumbers->isOn();
    case Aid::AutoIndent:
        return m_autoIndent;
    case Aid::CloseTags:
        return m_closeTags;
    case Aid::MatchingTag:
        return m_matchingTag->isOn();
    case Aid::Completion:
        return m_completer->isOn();
    }
    return false;
}

void TypingAids::setOn(Aid aid, bool on)
{
    switch (aid) {
    case Aid::LineNumbers:
        m_lineNumbers->setOn(on);
        break;
    case Aid::AutoIndent:
        m_autoIndent = on;
        break;
    case Aid::CloseTags:
        m_closeTags = on;
        break;
    case Aid::MatchingTag:
        m_matchingTag->setOn(on);
        break;
    case Aid::Completion:
        m_completer->setOn(on);
        break;
    }
}

bool TypingAids::listTakes(const QKeyEvent &key) const
{
    return m_completer->takes(key);
}

void TypingAids::keyTaken(const QKeyEvent &key)
{
    m_completer->follow(key);
}

QString TypingAids::indentAt(const QTextCursor &cursor)
{
    // Blanks after the selection's start do not count: with four spaces before a word, a break
    // after the second gives two.
    const QTextBlock line = cursor.document()->findBlock(cursor.selectionStart());
    const QString text = line.text().first(cursor.selectionStart() - line.position());
    qsizetype n = 0;
    while (n < text.size() && (text[n] == u' ' || text[n] == u'\t'))
        ++n;
    return text.first(n);
}

QString TypingAids::endTagAt(const QTextCursor &cursor)
{
    const int slash = cursor.selectionStart();
    const QTextDocument *doc = cursor.document();
    if (slash < 1 || doc->characterAt(slash - 1) != u'<')
        return QString();
    const QString page = doc->toPlainText();
    // Asked at the "<" itself, so that the end tag being typed is not part of what comes before.
    const std::optional<QStringList> open = TagCheck::openAt(page, slash - 1);
    if (!open || open->isEmpty())
        return QString();
    const HtmlElements::Element *innermost = HtmlElements::find(open->last());
    // An element the table does not know is still completed.
    if (innermost
        && (innermost->text == HtmlElements::Text::Raw || innermost->text == HtmlElements::Text::ToTheEnd))
        return QString();
    return open->last() + QLatin1Char('>');
}

QString TypingAids::addition(const QTextCursor &cursor, const QString &typed)
{
    if (typed == QLatin1String("\n"))
        return m_autoIndent ? indentAt(cursor) : QString();
    if (typed == QLatin1String("/") && m_closeTags && !cursor.hasSelection()) {
        m_over = endTagAt(cursor);
        // With the cursor at 10 and "p" open, "/" goes to 10 and "p>" to 11 and 12, so m_overAt is
        // 13.
        m_overAt = cursor.position() + 1 + int(m_over.size());
        return m_over;
    }
    return QString();
}

bool TypingAids::typedAlready(const QTextCursor &cursor, const QString &typed)
{
    // The emptiness test comes first because at(0) needs a character.
    const bool there = !m_over.isEmpty() && !cursor.hasSelection() && cursor.position() == m_overAt
        && typed.size() == 1 && typed.at(0).toLower() == m_over.at(0).toLower();
    if (!there) {
        m_over.clear();
        return false;
    }
    // m_overAt stays: after "p" is swallowed at 13, ">" is expected at 13 too.
    m_over.remove(0, 1);
    return true;
}

#pragma once

#include <QObject>
#include <QString>

class InputFunnel;
class LineNumberMargin;
class MatchingTag;
class PageMemo;
class QKeyEvent;
class QTextCursor;
class TagCompleter;

// What a page's editor does for its author while typing: line numbers in a margin, the indent
// carried to a new line, end tags completed after "</", the matching tag marked and a list of names
// to complete after "<". Whatever they put in goes in through the memo's InputFunnel, so a page
// without room refuses it whole, with the beep.
class TypingAids : public QObject
{
    Q_OBJECT

public:
    // The aids Options turns on and off; each is on until first chosen, and remembered. The matching
    // tag and the list of names are always on for the user; a benchmark weighs them off.
    enum class Aid { LineNumbers, AutoIndent, CloseTags, MatchingTag, Completion };
    static bool chosen(Aid aid);
    static void choose(Aid aid, bool on);

    // The aids of memo, each as last chosen; they add to what funnel puts in.
    TypingAids(PageMemo &memo, InputFunnel &funnel);

    bool isOn(Aid aid) const;
    void setOn(Aid aid, bool on);

    LineNumberMargin *lineNumbers() const { return m_lineNumbers; }
    TagCompleter *completer() const { return m_completer; }

    // Whether the list of names takes the key (Enter, Tab, Esc while it shows): the memo leaves it be.
    bool listTakes(const QKeyEvent &key) const;
    // After the memo took a key: the list follows what was typed.
    void keyTaken(const QKeyEvent &key);

    // The blanks that begin the cursor's line before it: what a line break there starts the new line
    // with.
    static QString indentAt(const QTextCursor &cursor);
    // The rest of the end tag that "</" completes at the cursor, the "/" being typed after a "<":
    // the innermost open element's name and ">"; empty where none is open, or the "<" is in a
    // comment, a tag or the text of a script or a style.
    static QString endTagAt(const QTextCursor &cursor);

private:
    QString addition(const QTextCursor &cursor, const QString &typed);
    bool typedAlready(const QTextCursor &cursor, const QString &typed);

    bool m_autoIndent;
    bool m_closeTags;
    // What an end tag completed added that the keys typed next at m_overAt, its end, find there
    // already: "p>" after "</", so that an author who types the end tag whole gets it once.
    QString m_over;
    int m_overAt = -1;
    LineNumberMargin *m_lineNumbers;
    MatchingTag *m_matchingTag;
    TagCompleter *m_completer;
};

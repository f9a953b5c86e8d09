#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class PageLayout;
class MemoDocument;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QPlainTextEdit;
class QTextCursor;

// The one way into the page memo: every text that enters it, typed, committed by an input method,
// pasted, dropped or put in by a command, is converted to memo text and goes in only if the page can
// take it; otherwise the memo beeps, and nothing changes.
class InputFunnel
{
public:
    // The editor is the memo whose document the page measures and the layout lays out.
    InputFunnel(QPlainTextEdit &editor, MemoDocument &page, PageLayout &layout);

    // Whether the page can take added bytes where removed bytes go out; a beep when not.
    bool admits(qsizetype removed, qsizetype added) const;

    // Memo text in place of the selection (or at the caret) as one undo step; the caret ends behind
    // it with nothing selected.
    bool insert(const QString &memoText);
    // Memo text in place of each range of the document (start and end positions, in order, none
    // overlapping another) as one undo step, the caret and the view staying where they were.
    bool replaceRanges(const QList<QPair<int, int>> &ranges, const QString &memoText);
    // A paste or a drop of text.
    void insertMimeData(const QMimeData *source);

    // A key that reached the memo: Enter, typing and Qt's own commands, which qtKeyPress runs.
    void keyPress(QKeyEvent *event, const std::function<void(QKeyEvent *)> &qtKeyPress);
    // An input method's event, which qtInputMethod hands to the text control once checked.
    void inputMethod(QInputMethodEvent *event, const std::function<void(QInputMethodEvent *)> &qtInputMethod);

    // What the typing aids add to a key's memo text where the cursor has it go (an indent after a
    // line break, the rest of an end tag after "</"): empty for nothing. The key's text and the
    // addition go in whole, as one undo step, or not at all.
    std::function<QString(const QTextCursor &cursor, const QString &typed)> addition;
    // Whether a key's memo text is there already, as an aid put it in ahead of the keys that would
    // have typed it: the key then types nothing.
    std::function<bool(const QTextCursor &cursor, const QString &typed)> typedAlready;

private:
    // Whether text with the edit gets its own undo step, or the undo stack may join it to the typing
    // around it.
    enum class UndoStep { Own, JoinsTyping };

    // Memo text in place of the cursor's selection if the page can take it; otherwise a beep, and
    // nothing changes.
    bool replaceChecked(QTextCursor cursor, const QString &memoText, UndoStep step);
    // Typed text, converted, at the caret (over the next character in overwrite mode).
    void typeChecked(const QString &typed);
    // The range an input method's commit replaces, counted as the text control counts it once the
    // selection is out, widened to whole surrogate pairs.
    QPair<int, int> commitRange(const QInputMethodEvent &event) const;
    // What a commit replacing that range takes out of the page besides what it puts in, in bytes.
    int commitRemovedFileLength(int from, int to) const;

    QPlainTextEdit &m_editor;
    MemoDocument &m_page;
    PageLayout &m_layout;
};

#pragma once

#include "markup/spellingwords.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTextCursor>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

// Underlines the misspelt words of an editor's page (SpellChecker's language, in the words
// Html::spellingWords reads) in the spelling layer of its marks. It never holds up a key: a change
// only notes the lines it touched and restarts a short pause, after which the lines whose text or
// starting state changed are read again, those in view checked first and the rest in slices while
// the program is idle; only the words in view are marked.
class PageSpelling : public QObject
{
    Q_OBJECT

public:
    // Checks editor's page for as long as the editor lives; owned by it.
    explicit PageSpelling(QPlainTextEdit *editor);
    static PageSpelling *of(const QPlainTextEdit *editor);

    // The misspelt word at a document position, selected; a null cursor where there is none.
    QTextCursor misspeltAt(int position) const;
    // Checks the lines in view at once, as the end of the pause does; the rest follow while idle.
    void checkNow();
    // Every line has been checked since the last change.
    bool isDone() const { return m_pending.isEmpty() && !m_pause.isActive() && m_dirtyFrom > m_dirtyTo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What is known of one line of the page.
    struct Line
    {
        Html::SpellingState start; // the reading's state where the line begins
        Html::SpellingState end; // and where it ends, when the line is not stale
        QList<Html::Word> misspelt; // when checked
        bool stale = true; // its text changed since it was read
        bool checked = false;
    };

    void changed(int position, int removed, int added);
    void schedule();
    // Forgets every line: all are read and checked again after the pause.
    void reset();
    void checkVisible();
    void checkSlice();
    // Reads the lines of the changed range again, and on past it while the state a line begins in
    // differs from the one it was checked in; those are checked again.
    void readChanged();
    void checkBlock(int number);
    void showMarks();

    QPlainTextEdit *m_editor;
    QTimer m_pause;
    QTimer m_idle;
    // The lines in view, first and last.
    QPair<int, int> visibleLines() const;

    // Each line of the page; only the misspelt words of those in view are marks (whose cursors follow
    // edits until the line is checked again): the editor looks through every mark for each line it
    // paints.
    QList<Line> m_lines;
    // The lines changed since they were last read, first and last (none when first is past last).
    int m_dirtyFrom = 0;
    int m_dirtyTo = -1;
    // Lines read but not yet checked, out of view.
    QList<int> m_pending;
    std::function<void()> m_resized;
};

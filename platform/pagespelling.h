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
// only restarts a short pause, after which the lines in view are checked first and the rest in
// slices while the program is idle; only the words in view are marked.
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
    bool isDone() const { return m_pending.isEmpty() && !m_pause.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void checkVisible();
    void checkSlice();
    // Reads the page's lines from the top, noting the state each begins in.
    void readStates();
    void checkBlock(int number);
    void showMarks();

    QPlainTextEdit *m_editor;
    QTimer m_pause;
    QTimer m_idle;
    QList<Html::SpellingState> m_states;
    // The lines in view, first and last.
    QPair<int, int> visibleLines() const;

    // Each line's misspelt words. Only those in view are marks (whose cursors follow edits until the
    // line is checked again): the editor looks through every mark for each line it paints.
    QList<QList<Html::Word>> m_misspelt;
    QList<int> m_pending;
    std::function<void()> m_resized;
};

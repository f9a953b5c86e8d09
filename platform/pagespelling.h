#pragma once

#include "markup/spellingwords.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QTextLayout;

// Underlines the misspelt words of an editor's page (SpellChecker's language, in the words
// Html::spellingWords reads), under the text the editor paints. It never holds up a key: a change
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
    // Reads and checks the lines out of view at once, as the slices while idle do bit by bit.
    void checkRest();
    // The misspelt words in sight, selected, in the order they stand; their cursors follow edits.
    const QList<QTextCursor> &marks() const { return m_marks; }
    // Draws the underlines of the marks in the exposed part of the editor's viewport, from its first
    // line in view placed at offset. The editor calls it before it draws its text, which goes over
    // them, as over the underlines of its own marks.
    void paint(const QRect &exposed, QTextBlock firstVisible, QPointF offset);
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
    // differs from the one it was checked in; those are checked again. It stops after line stopAfter,
    // or once slice has run its time, and leaves the rest in the changed range.
    void readChanged(int stopAfter, const QElapsedTimer *slice = nullptr);
    void checkBlock(int number);
    void showMarks();
    // A layout of word alone (and two blanks, for the wave to run on past it), in the editor's font,
    // whose text is not drawn and whose underline is the spelling's: drawn where the word stands and
    // clipped to it, it underlines it as Qt underlines its own marks.
    QTextLayout *underlineOf(const QString &word);
    // The rows an underline touches below the top of its line, first and last, where the line's top
    // lies fraction of a pixel below a row's: found by drawing one, once per font and fraction.
    QPair<int, int> underlineRows(qreal fraction);

    // An underline drawn once, as it shows in a clip of its size: of a word, at its offset into the
    // clip and its wave's phase there (where the editor starts its waves, from the clip's left).
    struct DrawnUnderline
    {
        QString word;
        QPointF offset;
        qreal phase;
        QSize size;
        bool operator==(const DrawnUnderline &) const = default;
        friend size_t qHash(const DrawnUnderline &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.word, key.offset.x(), key.offset.y(), key.phase, key.size.width(),
                key.size.height());
        }
    };
    // The pixels of an underline, drawn by Qt into a clear picture of the clip's size the first time;
    // shifted by whole pixels only, they are the ones it draws in the view.
    const QImage &drawnUnderline(const DrawnUnderline &key, QTextLayout *underline);

    QPlainTextEdit *m_editor;
    QTimer m_pause;
    QTimer m_idle;
    // The lines in view, first and last.
    QPair<int, int> visibleLines() const;

    // Each line of the page; only the misspelt words in view are marks (whose cursors follow edits
    // until the line is checked again). They are drawn here rather than as the editor's extra
    // selections, which it draws each in a pass of its own over the whole line.
    QList<Line> m_lines;
    QList<QTextCursor> m_marks;
    QHash<QString, std::shared_ptr<QTextLayout>> m_underlines;
    QFont m_underlinesFont;
    QHash<qreal, QPair<int, int>> m_underlineRows;
    QHash<DrawnUnderline, QImage> m_drawnUnderlines;
    // The lines changed since they were last read, first and last (none when first is past last).
    int m_dirtyFrom = 0;
    int m_dirtyTo = -1;
    // Lines read but not yet checked, out of view.
    QList<int> m_pending;
    std::function<void()> m_resized;
};

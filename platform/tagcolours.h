#pragma once

#include "markup/htmlscanner.h"

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>

#include <climits>
#include <utility>

class QPalette;
class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

// Colours the tags, attribute names, attribute values, comments and character references of a page
// memo's text, and the parts of its styles and scripts, while it lives. Only the text's colour changes, never
// its font: every character keeps its width, so lines wrap as they did, and printing, which takes the page's
// plain lines, stays as it was. The colours follow the memo's palette: darker ones on a light page, lighter
// ones where the desktop's palette is dark.
//
// Colouring never holds up a command: the lines in sight are coloured at once (a page's first screen,
// the line a key changed and what it changes below it in sight, the lines a scroll brings into view).
// Where the rest of the page stands (in a comment, a tag, a script) is worked out in slices of at most
// SliceMs while the program is idle, so that any line is coloured at once when it comes into sight.
// Until the slices reach them, lines in sight far below what is left to work out are read from a
// little above them, as those lines stood when last worked out; the slices colour them again if that
// changed. A line never in sight gets no colours, and so no layout of its own to hold them (a page's every
// line coloured held twice the memory). Each line keeps in its block's user state the state the
// scanner ended it in, whether that is still to be worked out, whether its colours are up to date,
// and whether it holds any.
class TagHighlighter : public QObject, private Html::ScanHandler
{
    Q_OBJECT

public:
    // Colours memo's document until destroyed; the document owns it. Once it is destroyed the text is
    // plain, and shows so once the memo is painted again.
    explicit TagHighlighter(QPlainTextEdit *memo);
    ~TagHighlighter() override;

    // Lines longer than this stay plain: Qt lays out and draws each coloured run of a line on its own
    // on every key, and a line of thousands of characters has thousands of runs.
    static constexpr int LongestColouredLine = 2000;
    // The longest a slice of colouring out of sight keeps the program from its input.
    static constexpr int SliceMs = 2;
    // How long the program is left alone after an edit before colouring out of sight starts: the
    // edit's frame, and a key or two after it, come first.
    static constexpr int IdleAfterMs = 20;

    // A part's colour on a page of this palette.
    static QColor colour(Html::Part part, const QPalette &palette);
    // Whether the palette's page (its base) is darker than its text.
    static bool isDark(const QPalette &palette);

    // Works out every line's colours again: those in sight at once, the rest as they come into sight.
    void rehighlight();
    // Whether where every line stands is worked out.
    bool isComplete() const { return m_firstPending > m_lastPending; }
    // Works out what is left at once.
    void colourAll();

signals:
    // Where every line stands is worked out.
    void completed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void part(Html::Part part, int start, int length) override;
    void updateFormats();
    QTextDocument *document() const;

    // When lines are coloured: while the document is being changed, when Qt lays out and repaints
    // what changed on its own; just before the whole view is painted, which draws them as they are;
    // or at another time, when Qt is told to lay out and repaint the lines whose colours changed.
    enum class Moment { InEdit, BeforePaint, Other };
    // Lines to read beyond which the page's text is taken at once rather than line by line.
    static constexpr int ManyLines = 100;
    // How far above the lines in sight they are read from, at most, while the lines above are still
    // to be worked out.
    static constexpr int LookBack = 200;

    void contentsChanged(int from, int removed, int added);
    // The first and last line in sight, and a line or two beyond.
    std::pair<int, int> linesInSight() const;
    // The lines in sight once the view has followed the caret an edit ending at editEnd moved.
    std::pair<int, int> linesInSightAfterEdit(int editEnd) const;
    // Colours the lines from first to last and works out the states of those before them.
    void colourLines(int first, int last, Moment moment);
    void colourInSight(Moment moment);
    // Every line's state is worked out.
    void finish();
    // Takes the page's text for reading that many lines, unless fewer.
    void takePageText(int lines);
    // A line's text, at position in the page: from the page's text if taken, else copied into own.
    QStringView lineText(const QTextBlock &block, int position, QString &own) const;
    // A slice of the lines out of sight: their states alone.
    void colourSlice();
    // Brings one line up to date from the state the line before ended in, with its colours or (out
    // of sight) its state alone; returns the state it ends in. Sets formatsChanged when the line's
    // colours changed.
    int bringUpToDate(
        QTextBlock &block, int number, int position, int entering, bool withColours, bool &formatsChanged);
    // A line too long to colour, read for its state alone: from the last place before what changed
    // in it since it was last read.
    int readPlain(QTextBlock &block, QStringView text, int entering);
    void schedule(int ms);
    // The lines in sight keep their glyphs: Qt shapes each coloured run of a line on its own, and does
    // so again on every paint of a line that keeps none (a Select All, a scroll by a line, a command's
    // frame), and once more to draw a line it has just laid out. Lines that leave sight let them go.
    void keepShaped(int first, int last);
    // Lets line (by number) go of its glyphs, unless it is the caret's, which the memo keeps shaped
    // itself; they are dropped while the program is idle.
    void releaseShaped(QTextBlock &line, int number);
    void dropReleasedGlyphs();

    QPlainTextEdit *m_memo;
    // The memo's viewport, told apart by its address alone: its events come also while the memo is
    // being destroyed, when the memo can no longer be asked for it.
    QWidget *m_viewport = nullptr;
    // Empty once the document is going, its text with it.
    QPointer<QTextDocument> m_document;
    QTextCharFormat m_formats[Html::PartCount];
    // No line before the first of these, nor after the last, is still to be worked out or coloured.
    int m_firstPending = INT_MAX;
    int m_lastPending = -1;
    int m_blocks = 0;
    // The lines, by number, that keep their glyphs: the lines in sight when last coloured.
    int m_shapedFirst = 0;
    int m_shapedLast = -1;
    // The lines, by number, that let their glyphs go and still hold them.
    QList<int> m_released;
    // A paint of the view is about to draw the lines in sight.
    bool m_painting = false;
    QTimer m_idle;
    // The runs of the line being coloured, and the part of its last one.
    QList<QTextLayout::FormatRange> m_ranges;
    Html::Part m_lastPart = Html::Part::Tag;
    bool m_collect = false;
    // The line being coloured: its block's text, which would be copied out on every run asked for.
    QStringView m_line;
    // The page's text while many lines are read, until it changes or every line is worked out.
    QString m_pageText;
};

#pragma once

#include "markup/htmlscanner.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPalette;
class QPlainTextEdit;

// Colours the tags, attribute names, attribute values, comments and character references of a page
// memo's text, and the parts of its styles and scripts, while it lives. Only the text's colour changes, never
// its font: every character keeps its width, so lines wrap as they did, and printing, which takes the page's
// plain lines, stays as it was. The colours follow the memo's palette: darker ones on a light page, lighter
// ones where the desktop's palette is dark.
class TagHighlighter : public QSyntaxHighlighter, private Html::ScanHandler
{
    Q_OBJECT

public:
    // Colours memo's document, from the next turn of the event loop, until destroyed; the document
    // owns it. Once it is destroyed the text is plain, and shows so once the memo is painted again.
    explicit TagHighlighter(QPlainTextEdit *memo);

    // Lines longer than this stay plain: Qt lays out and draws each coloured run of a line on its own
    // on every key, and a line of thousands of characters has thousands of runs.
    static constexpr int LongestColouredLine = 2000;

    // A part's colour on a page of this palette.
    static QColor colour(Html::Part part, const QPalette &palette);
    // Whether the palette's page (its base) is darker than its text.
    static bool isDark(const QPalette &palette);

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void part(Html::Part part, int start, int length) override;
    void updateFormats();

    QPlainTextEdit *m_memo;
    QTextCharFormat m_formats[Html::PartCount];
    // The run last coloured on the line being coloured.
    Html::Part m_lastPart = Html::Part::Tag;
    int m_lastEnd = -1;
    // The line being coloured: its block's text, which would be copied out on every run asked for.
    QStringView m_line;
    // A line too long to colour is still read, for where the next one starts (in a comment, say).
    bool m_plainLine = false;
};

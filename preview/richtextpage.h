#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <memory>

class ResourceFiles;

// A page as Qt's rich text shows it, made in full on whichever thread calls makeRichTextPage(), so
// that the thread that handles keys never parses or lays out a page.
struct RichTextPage
{
    // Laid out at the width asked for; null when the page is too complex to lay out.
    std::unique_ptr<QTextDocument> document;
    // The colour of text that sets none (the body's text colour).
    QColor text;
    // What the page's background is: the body's CSS background or bgcolor, or white.
    QColor background;
};

// Qt's tables lay out their cells again for each table they are in, so each table level doubles the
// time: 12 levels take some 40 ms, 20 take 15 s. Pages with deeper tables are not laid out.
constexpr int DeepestTables = 12;

RichTextPage makeRichTextPage(
    const QString &page, const QUrl &folder, const QFont &font, int width, ResourceFiles *files);

// The page as Qt's rich text reads it as a browser would: a <link> tag (which Qt takes for an
// element holding the rest of the page) closed, and a <body> tag where a browser's body begins when
// the page has none (Qt applies a style sheet's body rules only to a body tag it sees).
QString richTextSource(const QString &page);

// How deep tables nest in the page, unclosed ones counted as open to the end.
int tableDepth(QStringView page);

// The colour a page's body gives its text, links or background ("#FFFFFF", "white", "FFFFFF");
// invalid when the value names none.
QColor pageColour(const QString &value);

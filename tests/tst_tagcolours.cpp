#include "platform/tagcolours.h"
#include "support/framefixture.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr Html::Part Parts[] = { Html::Part::Tag, Html::Part::AttributeName, Html::Part::AttributeValue,
    Html::Part::Comment, Html::Part::Reference, Html::Part::Selector, Html::Part::Property, Html::Part::Value,
    Html::Part::Keyword, Html::Part::String, Html::Part::Number, Html::Part::RegExp };
static_assert(std::size(Parts) == Html::PartCount);

// The page as its colours show it, a letter a character, a line a line: T tag, N attribute name,
// V attribute value, C comment (in a style or a script too), R reference; in a style s selector,
// p property, v value; in a script (and a style's at-rule name and strings) k keyword, q string,
// n number, x regular expression; '.' plain text; an "=" or blank between an attribute's
// parts has the colour of the part before it. A colour that is none of the palette's
// parts shows as '?', and a format that changes more than the colour as '!'.
QString partsShown(const PageMemo *memo)
{
    QHash<QRgb, QChar> letters;
    for (int i = 0; i < int(std::size(Parts)); ++i)
        letters.insert(
            TagHighlighter::colour(Parts[i], memo->palette()).rgb(), QLatin1Char("TNVCRspvkqnx"[i]));
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        QString shown(block.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            const bool colourOnly
                = range.format.properties().keys() == QList<int> { QTextFormat::ForegroundBrush };
            const QChar letter = colourOnly
                ? letters.value(range.format.foreground().color().rgb(), QLatin1Char('?'))
                : QLatin1Char('!');
            for (int i = range.start; i < range.start + range.length && i < shown.size(); ++i)
                shown[i] = letter;
        }
        lines << shown;
    }
    return lines.join(QLatin1Char('\n'));
}

QString plain(const PageMemo *memo)
{
    QString shown = memo->document()->toRawText();
    for (QChar &c : shown)
        c = c == QChar::ParagraphSeparator ? QLatin1Char('\n') : QLatin1Char('.');
    return shown;
}

// WCAG's contrast ratio of two colours, from 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel
            = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A colour's name as a reader would say it: its hue, or for a colour of none, how light it is.
QString nameOf(const QColor &c)
{
    const int hue = c.hsvHue();
    if (c.hsvSaturationF() < 0.15)
        return QLatin1String(c.valueF() < 0.2 ? "black" : c.valueF() > 0.85 ? "white" : "grey");
    if (hue >= 10 && hue < 45)
        return QLatin1String(c.valueF() < 0.7 ? "brown" : "orange");
    if (hue >= 90 && hue < 160)
        return QStringLiteral("green");
    if (hue >= 160 && hue < 200)
        return QStringLiteral("cyan");
    if (hue >= 200 && hue < 260)
        return QStringLiteral("blue");
    if (hue >= 280 && hue < 340)
        return QStringLiteral("magenta");
    return QStringLiteral("of hue %1").arg(hue);
}

// How far a pixel is from the page's background, from 0 to 255.
int ink(const QColor &pixel, const QColor &base)
{
    return qMax(qAbs(pixel.red() - base.red()),
        qMax(qAbs(pixel.green() - base.green()), qAbs(pixel.blue() - base.blue())));
}

struct PaintedRects : QObject
{
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

} // namespace

// The page memo's colours: what each part of a page is coloured as, while typing too, on a light
// and a dark palette; Options, Colour tags turning them off and on, remembered.
class TestTagColours : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSettings().clear();
        QVERIFY(fixture.start());
        sub = fixture.newPage();
        QVERIFY(sub);
        memo = sub->editor();
    }
    void cleanup() { fixture.stop(); }

    void coloursEachPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts");
        QTest::newRow("tag") << QStringLiteral("<B>bold</B>") << QStringLiteral("TTT....TTTT");
        QTest::newRow("attribute") << QStringLiteral("<a href=x>") << QStringLiteral("TTTNNNNNVT");
        QTest::newRow("value with > inside quotes") << QStringLiteral("<img alt=\"a>b\" title='c>'>x")
                                                    << QStringLiteral("TTTTTNNNNVVVVVVNNNNNNVVVVT.");
        QTest::newRow("value over two lines")
            << QStringLiteral("<a title=\"one\ntwo\">x</a>") << QStringLiteral("TTTNNNNNNVVVV\nVVVVT.TTTT");
        QTest::newRow("comment over two lines")
            << QStringLiteral("a<!-- <b>\nc -->d") << QStringLiteral(".CCCCCCCC\nCCCCC.");
        QTest::newRow("references") << QStringLiteral("&#169; &amp; &#xA9; &#x; AT&T &")
                                    << QStringLiteral("RRRRRR.RRRRR.RRRRRR............");
        QTest::newRow("plain text") << QStringLiteral("Just text, 3 < 4 & 5 > 2")
                                    << QStringLiteral("........................");
        QTest::newRow("declaration and self-closing tag")
            << QStringLiteral("<!DOCTYPE html><br/>") << QStringLiteral("TTTTTTTTTTTTTTTTTTTT");
        QTest::newRow("script text") << QStringLiteral("<script>a<b &amp;</script>")
                                     << QStringLiteral("TTTTTTTT.........TTTTTTTTT");
        QTest::newRow("title text") << QStringLiteral("<title><b> &amp;</title>")
                                    << QStringLiteral("TTTTTTT....RRRRRTTTTTTTT");
        QTest::newRow("\"<b>\" on an inner line of a script")
            << QStringLiteral("<script>\nvar s = \"<b>\";\n</script><b>")
            << QStringLiteral("TTTTTTTT\nkkk.....qqqqq.\nTTTTTTTTTTTT");
        QTest::newRow("\"<b>\" on an inner line of a style") << QStringLiteral(
            "<style>\n/* \"<b>\" */\n</style>") << QStringLiteral("TTTTTTT\nCCCCCCCCCCC\nTTTTTTTT");
        QTest::newRow("a style rule") << QStringLiteral("<style>h1 { color: red }</style>")
                                      << QStringLiteral("TTTTTTTss...ppppp..vvv..TTTTTTTT");
        // The rule's properties on the lines after its selector, a comment over lines among them.
        QTest::newRow("a style's rule and comment over lines")
            << QStringLiteral("<style>\np {\n  /* a\n  b */ color: #fff; /* c */\n}\na { }\n</style>")
            << QStringLiteral("TTTTTTT\ns..\n..CCCC\nCCCCCC.ppppp..vvvv..CCCCCCC\n.\ns....\nTTTTTTTT");
        QTest::newRow("a style's at-rule holding rules, and strings")
            << QStringLiteral("<style>@media print { p { margin: 0 } } a[href=\"x\"]::after { content: '>' }")
            << QStringLiteral("TTTTTTTkkkkkk.vvvvv...s...pppppp..v.....sssssssqqqssssssss...ppppppp..qqq..");
        QTest::newRow("a script's keywords, numbers and strings")
            << QStringLiteral("<script>if (x === 0x1F) return 'a\\'b' + 1.5e-3 + o.new;</script>")
            << QStringLiteral("TTTTTTTTkk........nnnn..kkkkkk.qqqqqq...nnnnnn.........TTTTTTTTT");
        QTest::newRow("a script's comments and template string over lines")
            << QStringLiteral("<script>\n/* a\n b */ let t = `x\ny` // c\n</script>")
            << QStringLiteral("TTTTTTTT\nCCCC\nCCCCC.kkk.....qq\nqq.CCCC\nTTTTTTTTT");
        QTest::newRow("a regular expression after \"=\", a division after a name or a number")
            << QStringLiteral("<script>var r = /a[/]b/gi, d = a / 2 / b;</script>")
            << QStringLiteral("TTTTTTTTkkk.....xxxxxxxxx..........n.....TTTTTTTTT");
        QTest::newRow("a regular expression after \"(\" and after return, across a line")
            << QStringLiteral("<script>f(/x/); return\n/y/.test(s)</script>")
            << QStringLiteral("TTTTTTTT..xxx...kkkkkk\nxxx........TTTTTTTTT");
        // As in browsers: the script ends at its end tag, inside a string as anywhere.
        QTest::newRow("</script> inside a script's string")
            << QStringLiteral("<script>s = \"</script><b>\";</script>")
            << QStringLiteral("TTTTTTTT....qTTTTTTTTTTTT..TTTTTTTTT");
        QTest::newRow("a script's text after <script/>") << QStringLiteral(
            "<script src=\"a\"/>\nnew\n</script>") << QStringLiteral("TTTTTTTTNNNNVVVTT\nkkk\nTTTTTTTTT");
        // A script whose type names no script (a template) holds text; one of JSON is read as a script.
        QTest::newRow("a template's text plain, JSON's coloured")
            << QStringLiteral("<script type='text/x-template'>if "
                              "1</script><script\ntype=\"application/ld+json\">1</script>")
            << QStringLiteral("TTTTTTTTNNNNNVVVVVVVVVVVVVVVVVT...."
                              "TTTTTTTTTTTTTTTT\nNNNNNVVVVVVVVVVVVVVVVVVVVVTnTTTTTTTTT");
        QTest::newRow("a comment closed at once, alone")
            << QStringLiteral("<!--><b>x") << QStringLiteral("CCCCCTTT.");
        // "/>" closes nothing in HTML: the script's and the title's text follow.
        QTest::newRow("<script/> and its text") << QStringLiteral("<script src=\"a\"/>\n<b>\n</script><b>")
                                                << QStringLiteral("TTTTTTTTNNNNVVVTT\n...\nTTTTTTTTTTTT");
        QTest::newRow("<title/> and its text")
            << QStringLiteral("<title/><b>&amp;</title>") << QStringLiteral("TTTTTTTT...RRRRRTTTTTTTT");
        QTest::newRow("SVG's self-closing style")
            << QStringLiteral("<svg><style/><g></g></svg>") << QStringLiteral("TTTTTTTTTTTTTTTTTTTTTTTTTT");
        QTest::newRow("a CDATA section in SVG")
            << QStringLiteral("<svg><![CDATA[<b>]]><g>") << QStringLiteral("TTTTTCCCCCCCCCCCCCCCTTT");
        const int longest = TagHighlighter::LongestColouredLine;
        QTest::newRow("the longest line coloured")
            << QStringLiteral("<b>") + QString(longest - 3, QLatin1Char('x'))
            << QStringLiteral("TTT") + QString(longest - 3, QLatin1Char('.'));
        QTest::newRow("a longer line plain, the next in its comment")
            << QStringLiteral("<!--") + QString(longest - 3, QLatin1Char('x')) + QStringLiteral("\n--><b>")
            << QString(longest + 1, QLatin1Char('.')) + QStringLiteral("\nCCCTTT");
        QTest::newRow("a longer line of a script plain, the next in its block comment")
            << QStringLiteral("<script>/*") + QString(longest, QLatin1Char('x')) + QStringLiteral("\n*/ var")
            << QString(longest + 10, QLatin1Char('.')) + QStringLiteral("\nCC.kkk");
    }
    void coloursEachPart()
    {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        memo->setPlainText(text);
        QCOMPARE(partsShown(memo), parts);
    }

    void drawsEachPartInItsColour_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        // The colours of "<a", "href", "\"x\"", "plain", "&amp;" and "<!-- note -->".
        QTest::addColumn<QStringList>("names");
        const auto names = [](const char *plain, const char *attribute) {
            return QStringList { QStringLiteral("blue"), QLatin1String(attribute), QStringLiteral("green"),
                QLatin1String(plain), QStringLiteral("magenta"), QStringLiteral("grey") };
        };
        QTest::newRow("black text") << QColor(Qt::white) << QColor(Qt::black) << names("black", "brown");
        QTest::newRow("teal text") << QColor(Qt::white) << QColor(0x00, 0x60, 0x60) << names("cyan", "brown");
        // Lighter colours: a light brown is orange.
        QTest::newRow("dark palette")
            << QColor(0x1e, 0x1e, 0x1e) << QColor(0xe0, 0xe0, 0xe0) << names("white", "orange");
    }
    // What the page shows, pixel by pixel: the ink of each part of a line is of the colour named for it,
    // blue tags, brown attribute names, green values, grey comments and magenta references (lighter ones
    // on a dark page), in its own characters; plain text is of the page's own colour.
    void drawsEachPartInItsColour()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QStringList, names);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        memo->setPalette(palette);
        // The caret on the second line, out of the first one's way.
        memo->setPlainText(QStringLiteral("<a href=\"x\">plain &amp; <!-- note -->\n"));
        memo->setSelStart(int(memo->Lines[0].size()) + 2);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.frame));
        QCoreApplication::processEvents();
        const QRect line = memo->cursorRect(QTextCursor(memo->document()->begin()));
        const QImage shown = memo->viewport()->grab().toImage();
        const auto xAt = [this](int position) {
            QTextCursor at(memo->document());
            at.setPosition(position);
            return memo->cursorRect(at).x();
        };
        const std::pair<int, int> parts[]
            = { { 0, 2 }, { 3, 7 }, { 8, 11 }, { 12, 17 }, { 18, 23 }, { 24, 37 } };
        for (int i = 0; i < int(std::size(parts)); ++i) {
            const auto [start, end] = parts[i];
            // Within the part's own characters, clear of the ink of the characters beside it.
            const QRect cells(QPoint(xAt(start) + 1, line.top()), QPoint(xAt(end) - 2, line.bottom()));
            QColor inkiest = base;
            for (int y = cells.top(); y <= cells.bottom(); ++y) {
                for (int x = cells.left(); x <= cells.right(); ++x) {
                    if (ink(shown.pixelColor(x, y), base) > ink(inkiest, base))
                        inkiest = shown.pixelColor(x, y);
                }
            }
            const QString where = memo->Lines[0].mid(start, end - start);
            QVERIFY2(ink(inkiest, base) > 100, qPrintable(where));
            QCOMPARE(nameOf(inkiest), names.at(i));
            // Each well inked pixel of the part of the same colour, nearer the background where a
            // glyph's edge covers it in part.
            for (int y = cells.top(); y <= cells.bottom(); ++y) {
                for (int x = cells.left(); x <= cells.right(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    if (ink(pixel, base) < ink(inkiest, base) / 2)
                        continue;
                    const bool alike = inkiest.hsvSaturationF() < 0.15
                        ? pixel.hsvSaturationF() < 0.15
                        : qAbs(pixel.hsvHue() - inkiest.hsvHue()) <= 15;
                    QVERIFY2(alike,
                        qPrintable(QStringLiteral("%1: %2 at %3,%4 beside %5")
                                       .arg(where, pixel.name())
                                       .arg(x)
                                       .arg(y)
                                       .arg(inkiest.name())));
                }
            }
            // The plain text's fullest ink is the page's own text colour.
            if (i == 3)
                QVERIFY2(ink(inkiest, text) <= 24, qPrintable(inkiest.name()));
        }
    }

    void drawsAStylesPropertyAndAScriptsKeyword_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light palette") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark palette") << QColor(0x1e, 0x1e, 0x1e) << QColor(0xe0, 0xe0, 0xe0);
    }
    // A page with a style and a script, opened from its file: a property and a keyword are drawn each
    // in its own colour, the one the palette gives it, not the page's text colour.
    void drawsAStylesPropertyAndAScriptsKeyword()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<style>p { color: red }</style>\r\n<script>return x</script>\r\n");
        PageMemo *page = fixture.openPage(path)->editor();
        QPalette palette = page->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        page->setPalette(palette);
        QCOMPARE(
            partsShown(page), QStringLiteral("TTTTTTTs...ppppp..vvv..TTTTTTTT\nTTTTTTTTkkkkkk..TTTTTTTTT\n"));
        // The caret on the last line, out of the others' way.
        page->setSelStart(int(page->text().size()));
        QVERIFY(QTest::qWaitForWindowExposed(fixture.frame));
        QCoreApplication::processEvents();
        const QImage shown = page->viewport()->grab().toImage();
        const struct
        {
            int line;
            int start;
            int end;
            Html::Part part;
        } words[] = { { 0, 11, 16, Html::Part::Property }, { 1, 8, 14, Html::Part::Keyword } };
        QSet<int> hues;
        for (const auto &word : words) {
            const QTextBlock block = page->document()->findBlockByNumber(word.line);
            const auto xAt = [&](int column) {
                QTextCursor at(block);
                at.setPosition(block.position() + column);
                return page->cursorRect(at).x();
            };
            const QRect line = page->cursorRect(QTextCursor(block));
            QColor inkiest = base;
            for (int y = line.top(); y <= line.bottom(); ++y) {
                for (int x = xAt(word.start) + 1; x <= xAt(word.end) - 2; ++x) {
                    if (ink(shown.pixelColor(x, y), base) > ink(inkiest, base))
                        inkiest = shown.pixelColor(x, y);
                }
            }
            const QString where = block.text().mid(word.start, word.end - word.start);
            QVERIFY2(ink(inkiest, base) > 100, qPrintable(where));
            const int want = TagHighlighter::colour(word.part, palette).hsvHue();
            const int apart = qAbs(inkiest.hsvHue() - want);
            QVERIFY2(inkiest.hsvSaturationF() > 0.3 && qMin(apart, 360 - apart) <= 15,
                qPrintable(QStringLiteral("%1: %2").arg(where, inkiest.name())));
            hues << inkiest.hsvHue();
        }
        QCOMPARE(hues.size(), 2);
    }

    // A line too long to colour is read for its state alone: it must end in the state a reading of its
    // parts ends in, from every state a line can begin in.
    void aLineReadForItsStateAloneEndsAsWhenReadForItsParts()
    {
        const QStringList pages {
            QStringLiteral("<a title=\"one\ntwo\">x</a> &amp; &#169; <!-- <b>\nc -->d<!-->"),
            QStringLiteral(
                "<script type='text/x-template'>if 1</script><script\ntype=\"application/ld+json\">1"),
            QStringLiteral("<script>\n/* a\n b */ let t = `x\ny` // c\nr = /a[/]b/gi; s = \"</script><b>\";"),
            QStringLiteral("<style>@media print { p {\n  /* a\n  b */ color: #fff; content: '>\n}</style>"),
            QStringLiteral("<svg><style/><g><![CDATA[<b>\n]]></g></svg><title/><b>&amp;\n</title>"),
            QStringLiteral("<textarea>&lt;<b>\n</textarea x><img alt=x/ src='a\nb'><!DOCTYPE\nhtml></>"),
            QStringLiteral("<math><mi/><svg><p>x</math><script src=\"a\"/>\nnew\n</script>"),
        };
        QStringList lines;
        QList<int> entering { Html::PageStart };
        for (const QString &page : pages) {
            int state = Html::PageStart;
            Html::ScanHandler nothing;
            for (const QString &line : page.split(QLatin1Char('\n'))) {
                lines << line;
                state = Html::scanLine(line, state, nothing);
                entering << state;
            }
        }
        for (const QString &line : std::as_const(lines)) {
            for (const int state : std::as_const(entering)) {
                Html::ScanHandler nothing;
                QCOMPARE(Html::scanState(line, state), Html::scanLine(line, state, nothing));
                // Read again from any place it noted, a long line ends as read whole, noting the
                // same places after it.
                const QString longLine = (line + QLatin1Char(' ')).repeated(Html::ResumeSpacing / 4);
                QList<Html::ResumePoint> points;
                const int end = Html::scanState(longLine, state, { -1, Html::PageStart }, &points);
                QCOMPARE(end, Html::scanLine(longLine, state, nothing));
                for (qsizetype i = 0; i < points.size(); ++i) {
                    QList<Html::ResumePoint> after;
                    QCOMPARE(Html::scanState(longLine, state, points[i], &after), end);
                    QCOMPARE(after, points.mid(i + 1));
                }
            }
        }
    }

    // A "<" that begins no tag is read with the character after it, where reading can start again: a
    // "!" typed there, before it or after it (also over a blank) turns the rest of a long line into a
    // declaration, on to the lines below.
    void aKeyAtAPlaceTheLongLineIsReadAgainFrom()
    {
        const QString line = QStringLiteral("x < ").repeated(TagHighlighter::LongestColouredLine / 3);
        QList<Html::ResumePoint> points;
        Html::scanState(line, Html::PageStart, { -1, Html::PageStart }, &points);
        QVERIFY(points.size() > 3);
        memo->setPlainText(line + QStringLiteral("\ny > <b>z</b>"));
        const QString before = partsShown(memo);
        PageWindow *fresh = fixture.newPage();
        QVERIFY(fresh);
        // At a place, before one, and after one: the blank after a "<" typed over, the line as long.
        const std::pair<int, bool> keys[] = { { points[1].at, false }, { points[2].at - 4, false },
            { points[3].at - 8, false }, { points[1].at + 4, true }, { points[2].at, true } };
        for (const auto &[at, over] : keys) {
            QCOMPARE(line[at - 1], QLatin1Char('<'));
            sub->setFocus();
            QTextCursor caret(memo->document());
            caret.setPosition(at);
            caret.setPosition(at + (over ? 1 : 0), QTextCursor::KeepAnchor);
            memo->setTextCursor(caret);
            QTest::keyClicks(memo, QStringLiteral("!"));
            fresh->editor()->setPlainText(memo->document()->toPlainText());
            QCOMPARE(partsShown(memo), partsShown(fresh->editor()));
            memo->document()->undo();
            QCOMPARE(partsShown(memo), before);
        }
    }

    // Keys typed and undone anywhere along a long line, of the characters that change how it reads,
    // colour the lines below as a page opened with the same text colours them.
    void keysAlongALongLineColourTheLinesBelowAsAFreshPage()
    {
        const QString line = QStringLiteral("<p class=\"a\">Some <!-- words --> &amp; <b>more</b> x</p> ")
                                 .repeated(TagHighlighter::LongestColouredLine / 40);
        memo->setPlainText(line + QStringLiteral("\nif (x) <b>y</b>\n<i a=1>z</i> </script> --> <b>"));
        PageWindow *fresh = fixture.newPage();
        QVERIFY(fresh);
        QRandomGenerator random(23);
        const QString keys = QStringLiteral("<>!-\"'/=s ");
        for (int i = 0; i < 60; ++i) {
            sub->setFocus();
            const int length = memo->document()->firstBlock().length() - 1;
            memo->setSelStart(random.bounded(length + 1));
            if (random.bounded(4) == 0)
                QTest::keyClick(memo, Qt::Key_Backspace);
            else
                QTest::keyClicks(memo, QString(keys[random.bounded(int(keys.size()))]));
            QTest::keyClick(memo, Qt::Key_Escape);
            if (random.bounded(8) == 0)
                memo->document()->undo();
            fresh->editor()->setPlainText(memo->document()->toPlainText());
            QCOMPARE(partsShown(memo), partsShown(fresh->editor()));
        }
    }

    // Keys that change where a long, uncoloured line ends (in a tag name, a comment, a quoted value)
    // colour the lines below as a page opened with the same text colours them.
    void editsOnALongLineColourTheLinesBelowAsAFreshPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("at"); // the caret goes after the first of these
        QTest::addColumn<QString>("keys");
        const QString filler
            = QStringLiteral("<p class=\"a\">Some words &amp; <b>more</b> of them.</p> ").repeated(60);
        const QString below = QStringLiteral("\nif (x) <b>y</b>\n<i a=1>z</i> </script><b>");
        QTest::newRow("<scrip turned into <script")
            << QStringLiteral("<p>") + filler + QStringLiteral("<scrip>") + below << QStringLiteral("<scrip")
            << QStringLiteral("t");
        QTest::newRow("<script turned into <scrip")
            << QStringLiteral("<p>") + filler + QStringLiteral("<scriptx>") + below
            << QStringLiteral("<script") << QStringLiteral("\b");
        QTest::newRow("a comment opened in the middle")
            << QStringLiteral("<p>") + filler + QStringLiteral("<hr>") + filler + below
            << QStringLiteral("<hr>") << QStringLiteral("<!--");
        QTest::newRow("a comment opened") << QStringLiteral("<p>") + filler + QStringLiteral("<p>") + below
                                          << QStringLiteral("<p>") << QStringLiteral("<!--");
        QTest::newRow("a comment closed") << QStringLiteral("<!--") + filler + QStringLiteral("x") + below
                                          << QStringLiteral("x") << QStringLiteral("-->");
        QTest::newRow("a quote opened in an attribute")
            << QStringLiteral("<p>") + filler + QStringLiteral("<a title=x>") + below
            << QStringLiteral("title=") << QStringLiteral("\"");
    }
    void editsOnALongLineColourTheLinesBelowAsAFreshPage()
    {
        QFETCH(QString, text);
        QFETCH(QString, at);
        QFETCH(QString, keys);
        QVERIFY(text.indexOf(QLatin1Char('\n')) > TagHighlighter::LongestColouredLine);
        memo->setPlainText(text);
        const QString before = partsShown(memo);
        memo->setSelStart(int(text.indexOf(at) + at.size()));
        for (const QChar key : keys) {
            if (key == QLatin1Char('\b'))
                QTest::keyClick(memo, Qt::Key_Backspace);
            else
                QTest::keyClicks(memo, QString(key));
        }
        QTest::keyClick(memo, Qt::Key_Escape);
        const QString typed = partsShown(memo);
        QVERIFY(typed != before);
        PageWindow *fresh = fixture.newPage();
        QVERIFY(fresh);
        fresh->editor()->setPlainText(memo->document()->toPlainText());
        QCOMPARE(typed, partsShown(fresh->editor()));
        // Undone, the lines below are as they were.
        while (memo->document()->isUndoAvailable())
            memo->document()->undo();
        QCOMPARE(memo->document()->toPlainText(), text);
        QCOMPARE(partsShown(memo), before);
    }

    // A comment opened by typing colours all that follows, and taking it out gives it back its colours.
    void typingRecoloursWhatFollows()
    {
        memo->setPlainText(QStringLiteral("<b>x</b>\n<i a=1>y</i>"));
        const QString before = QStringLiteral("TTT.TTTT\nTTTNNVT.TTTT");
        QCOMPARE(partsShown(memo), before);
        memo->setSelStart(0);
        QTest::keyClicks(memo, QStringLiteral("<!--"));
        QCOMPARE(partsShown(memo), QStringLiteral("CCCCCCCCCCCC\nCCCCCCCCCCCC"));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("-->"));
        QCOMPARE(partsShown(memo), QStringLiteral("CCCCCCCCCCCC\nCCCCCCCCCCCCCCC"));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QStringLiteral("<b>x</b>\r\n<i a=1>y</i>"));
        QCOMPARE(partsShown(memo), before);
    }

    // A key repaints the line it changed, coloured again, and not the whole view, wherever the caret
    // is in the line: a character typed, one taken out with BackSpace or Delete (Qt's own keys), and
    // a key undone.
    void aKeyPaintsTheLineItChanged_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("undoesAKey");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("grown");
        QTest::newRow("typed") << int(Qt::Key_X) << false << QList<int> { 0, 3, 20, 40 } << 1;
        QTest::newRow("BackSpace") << int(Qt::Key_Backspace) << false << QList<int> { 1, 3, 20, 40 } << -1;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << false << QList<int> { 0, 3, 20, 40 } << -1;
        QTest::newRow("Undo of a key") << int(Qt::Key_Z) << true << QList<int> { 0, 3, 20, 40 } << 0;
    }
    void aKeyPaintsTheLineItChanged()
    {
        QFETCH(int, key);
        QFETCH(bool, undoesAKey);
        QFETCH(QList<int>, columns);
        QFETCH(int, grown);
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << QStringLiteral("<p class=\"a\">Line %1 <b>bold</b> &amp; text</p>").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        const int lineHeight = memo->fontMetrics().lineSpacing();
        QVERIFY(memo->viewport()->height() > 6 * lineHeight);
        PaintedRects painted;
        memo->viewport()->installEventFilter(&painted);
        for (const int column : columns) {
            memo->setSelStart(0);
            QTest::keyClick(memo, Qt::Key_Down);
            QTest::keyClick(memo, Qt::Key_Home);
            for (int i = 0; i < column; ++i)
                QTest::keyClick(memo, Qt::Key_Right);
            if (undoesAKey)
                QTest::keyClick(memo, Qt::Key_X);
            QCoreApplication::processEvents();
            painted.rects.clear();
            QTest::keyClick(memo, Qt::Key(key), undoesAKey ? Qt::ControlModifier : Qt::NoModifier);
            QVERIFY(QTest::qWaitFor([&] { return !painted.rects.isEmpty(); }));
            QCoreApplication::processEvents();
            for (const QRect &rect : std::as_const(painted.rects))
                QVERIFY2(rect.height() <= 2 * lineHeight,
                    qPrintable(QStringLiteral("column %1: %2 pixels high").arg(column).arg(rect.height())));
        }
        QCOMPARE(memo->Lines[1].size(), lines[1].size() + grown * int(columns.size()));
        QCOMPARE(memo->document()->blockCount(), 60);
    }

    // Colouring never holds up the page: the lines in sight have their colours at once (the first
    // screen, the lines a scroll brings into view, what a key changes below it in sight); where the
    // rest stands is worked out while the program is idle, so a line far down is coloured at once when
    // it comes into sight, a comment opened at the top reaching it, and a line never shown has no
    // colours to hold.
    void linesInSightFirstTheRestWhileIdle()
    {
        const int count = 3000;
        QStringList lines(count, QStringLiteral("<b>x</b>"));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        const auto line
            = [this](int number) { return partsShown(memo).section(QLatin1Char('\n'), number, number); };
        QScrollBar *bar = memo->verticalScrollBar();
        auto *colours = memo->document()->findChild<TagHighlighter *>();
        QVERIFY(colours);
        const int rows = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
        QVERIFY(rows > 3);

        memo->setPlainText(lines.join(QLatin1Char('\n')));
        QCOMPARE(line(0), QStringLiteral("TTT.TTTT"));
        QCOMPARE(line(rows - 1), QStringLiteral("TTT.TTTT"));
        QCOMPARE(line(count - 1), QStringLiteral("........"));
        QVERIFY(!colours->isComplete());
        // The end in sight, before the program is idle again.
        bar->setValue(bar->maximum());
        QCOMPARE(line(count - 1), QStringLiteral("TTT.TTTT"));
        QCOMPARE(line(bar->value()), QStringLiteral("TTT.TTTT"));
        QTRY_VERIFY(colours->isComplete());
        QCOMPARE(line(count / 2), QStringLiteral("........"));
        bar->setValue(count / 2);
        QCOMPARE(line(count / 2), QStringLiteral("TTT.TTTT"));

        bar->setValue(0);
        memo->setSelStart(0);
        QTest::keyClicks(memo, QStringLiteral("<!--"));
        QCOMPARE(line(rows - 1), QStringLiteral("CCCCCCCC"));
        QCOMPARE(line(count / 2), QStringLiteral("TTT.TTTT"));
        QTRY_VERIFY(colours->isComplete());
        bar->setValue(count / 2);
        QCOMPARE(line(count / 2), QStringLiteral("CCCCCCCC"));
        bar->setValue(bar->maximum());
        QCOMPARE(line(count - 1), QStringLiteral("CCCCCCCC"));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(colours->isComplete());
        bar->setValue(bar->maximum());
        QCOMPARE(line(count - 1), QStringLiteral("TTT.TTTT"));
        bar->setValue(count / 2);
        QCOMPARE(line(count / 2), QStringLiteral("TTT.TTTT"));
    }

    // A command that changes the whole page ends with the frame it paints, and that frame shows the
    // lines in sight coloured: they are coloured when the view is painted, painted once, and the rest
    // of the page is left to the slices. Paste puts the page in with the view at its end; Bold on the
    // whole page changes every line, its first and last above and below the view.
    void aCommandOnTheWholePageColoursItsFrame_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Paste") << QStringLiteral("pasteAction");
        QTest::newRow("Bold on the whole page") << QStringLiteral("boldAction");
    }
    void aCommandOnTheWholePageColoursItsFrame()
    {
        QFETCH(QString, command);
        // Near a full page, and many more lines than are in sight.
        const int count = 700;
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("<p class=\"a\">Line %1 <b>bold</b></p>").arg(i);
        const auto shown = [](const QString &line) {
            const int plain = int(line.indexOf(QLatin1String("<b>"))) - 13;
            return QStringLiteral("TTTNNNNNNVVVT") + QString(plain, QLatin1Char('.'))
                + QStringLiteral("TTT....TTTTTTTT");
        };
        const bool paste = command == QLatin1String("pasteAction");
        if (paste) {
            QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
            memo->setPlainText(QString());
        } else {
            memo->setPlainText(lines.join(QLatin1Char('\n')));
            memo->setSelection(memo->textLength() / 2, 0);
        }
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        auto *colours = memo->document()->findChild<TagHighlighter *>();
        colours->colourAll();
        if (!paste)
            commandsFor(sub)->selectAllAction->trigger();
        QCoreApplication::processEvents();
        PaintedRects painted;
        memo->viewport()->installEventFilter(&painted);

        const auto wholeViewPaints = [&] {
            return std::count_if(painted.rects.begin(), painted.rects.end(),
                [&](const QRect &rect) { return rect.contains(memo->viewport()->rect()); });
        };
        commandsFor(sub)->findChild<QAction *>(command)->trigger();
        QVERIFY(QTest::qWaitFor([&] { return wholeViewPaints() > 0; }));
        const QStringList parts = partsShown(memo).split(QLatin1Char('\n'));
        const QStringList text = memo->document()->toPlainText().split(QLatin1Char('\n'));
        const int top = memo->cursorForPosition(QPoint(0, 0)).blockNumber();
        const int rows = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
        QVERIFY(rows > 3);
        // The caret, and the view, at the end; Bold's first line far above.
        QVERIFY(top > count / 2);
        for (int number = top; number < top + rows && number < count; ++number) {
            QString line = text.at(number);
            const bool boldEnds = line.endsWith(QLatin1String("</p></b>"), Qt::CaseInsensitive);
            if (boldEnds)
                line.chop(4);
            QCOMPARE(parts.at(number), shown(line) + QLatin1String(boldEnds ? "TTTT" : ""));
        }
        QTRY_VERIFY(colours->isComplete());
        QCoreApplication::processEvents();
        QCOMPARE(wholeViewPaints(), 1);
    }

    // A command that leaves its caret out of sight moves the view to it, below or above: the frame
    // shows the lines it lands on coloured, painted once, and the lines the edit put in where the view
    // was are left for when they come into sight.
    void aCommandThatMovesTheViewColoursWhereItLands_data()
    {
        QTest::addColumn<bool>("below");
        QTest::newRow("caret below the view") << true;
        QTest::newRow("caret above the view") << false;
    }
    void aCommandThatMovesTheViewColoursWhereItLands()
    {
        QFETCH(bool, below);
        const int count = 700;
        memo->setPlainText(QStringList(count, QStringLiteral("<b>x</b>")).join(QLatin1Char('\n')));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        auto *colours = memo->document()->findChild<TagHighlighter *>();
        colours->colourAll();
        const int rows = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
        QVERIFY(rows > 3 && rows < 300);
        const QTextDocument *doc = memo->document();
        const int from = below ? 2 : 300;
        const int to = below ? 600 : 310;
        QTextCursor selection(doc->findBlockByNumber(from));
        selection.setPosition(doc->findBlockByNumber(to).position() + 4, QTextCursor::KeepAnchor);
        memo->setTextCursor(selection);
        QScrollBar *bar = memo->verticalScrollBar();
        bar->setValue(below ? 0 : bar->maximum());
        QCoreApplication::processEvents();
        const int topBefore = bar->value();
        PaintedRects painted;
        memo->viewport()->installEventFilter(&painted);
        const auto wholeViewPaints = [&] {
            return std::count_if(painted.rects.begin(), painted.rects.end(),
                [&](const QRect &rect) { return rect.contains(memo->viewport()->rect()); });
        };

        commandsFor(sub)->boldAction->trigger();
        QVERIFY(QTest::qWaitFor([&] { return wholeViewPaints() > 0; }));
        const int caretLine = memo->textCursor().blockNumber();
        QCOMPARE(caretLine, to);
        QCOMPARE(bar->value(), below ? caretLine - rows + 1 : caretLine);
        const QStringList parts = partsShown(memo).split(QLatin1Char('\n'));
        const QStringList text = doc->toPlainText().split(QLatin1Char('\n'));
        // Every character of these lines is in a tag but the x.
        for (int number = bar->value(); number < bar->value() + rows; ++number) {
            QString expected(text.at(number).size(), QLatin1Char('T'));
            expected[text.at(number).indexOf(QLatin1Char('x'))] = QLatin1Char('.');
            QCOMPARE(parts.at(number), expected);
        }
        if (below)
            QCOMPARE(parts.at(topBefore + rows - 2), QStringLiteral("........"));
        QTRY_VERIFY(colours->isComplete());
        QCoreApplication::processEvents();
        QCOMPARE(wholeViewPaints(), 1);
    }

    // Lines in sight far below an edit are coloured at once from where the lines a little above them
    // stood; once an edit above moves that (a comment opened at the top, the view at the end), the
    // slices colour them again and they are painted so.
    void linesInSightBelowAChangeFarAboveAreColouredAgain()
    {
        const int count = 3000;
        memo->setPlainText(QStringList(count, QStringLiteral("<b>x</b>")).join(QLatin1Char('\n')));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        auto *colours = memo->document()->findChild<TagHighlighter *>();
        QScrollBar *bar = memo->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(colours->isComplete());
        const auto last = [this] { return partsShown(memo).section(QLatin1Char('\n'), -1); };
        QCOMPARE(last(), QStringLiteral("TTT.TTTT"));
        QCoreApplication::processEvents();
        PaintedRects painted;
        memo->viewport()->installEventFilter(&painted);

        // An edit at the top that leaves the view where it is.
        QTextCursor(memo->document()).insertText(QStringLiteral("<!--"));
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(last(), QStringLiteral("TTT.TTTT"));
        // What is painted once every line is worked out.
        connect(colours, &TagHighlighter::completed, &painted, [&] { painted.rects.clear(); });
        QTRY_VERIFY(colours->isComplete());
        QCOMPARE(last(), QStringLiteral("CCCCCCCC"));
        QTRY_VERIFY(!painted.rects.isEmpty());
        const QRect lastLine = memo->cursorRect(QTextCursor(memo->document()->lastBlock()));
        QVERIFY(std::any_of(painted.rects.begin(), painted.rects.end(),
            [&](const QRect &rect) { return rect.intersects(lastLine); }));
    }

    // The caret's line keeps its glyphs between keys: what is typed there is drawn in its new colours,
    // and taken out, drawn plain again.
    void typingOnTheCaretsLineDrawsItsNewColours()
    {
        memo->setPlainText(QStringLiteral("plain words here\nand more"));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        const QColor tag = TagHighlighter::colour(Html::Part::Tag, memo->palette());
        // Pixels of the first line that are nearer the tag colour than the text's.
        const auto tagPixels = [&] {
            QCoreApplication::processEvents();
            const QRect line = memo->cursorRect(QTextCursor(memo->document()->begin()));
            const QImage shown = memo->viewport()
                                     ->grab(QRect(0, line.top(), memo->viewport()->width(), line.height()))
                                     .toImage();
            int count = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    count += pixel.blue() - pixel.red() > 60 && pixel.blue() - tag.blue() < 40;
                }
            }
            return count;
        };
        memo->setSelStart(5);
        QTest::keyClick(memo, Qt::Key_Right);
        QCOMPARE(tagPixels(), 0);
        QTest::keyClicks(memo, QStringLiteral("<b>"));
        QCOMPARE(partsShown(memo).section(QLatin1Char('\n'), 0, 0), QStringLiteral("......TTT.........."));
        QVERIFY(tagPixels() > 10);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(memo, Qt::Key_Backspace);
        QCOMPARE(tagPixels(), 0);
    }

    // The lines in sight keep their glyphs, so that a paint of the view does not shape every coloured
    // run again; lines that leave sight let them go, but for the caret's. Kept glyphs never outlive
    // the font they were shaped in.
    void linesInSightKeepTheirGlyphs()
    {
        // Within a 32 KB page, with room for a key.
        const int count = 1000;
        memo->setPlainText(
            QStringList(count, QStringLiteral("<p class=\"a\">text</p>")).join(QLatin1Char('\n')));
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        memo->setFocus();
        memo->setSelStart(0);
        QCoreApplication::processEvents();
        QScrollBar *bar = memo->verticalScrollBar();
        const auto keeps = [this](int number) {
            return memo->document()->findBlockByNumber(number).layout()->cacheEnabled();
        };
        const int rows = memo->viewport()->height() / memo->fontMetrics().lineSpacing();
        QVERIFY(rows > 3);
        QVERIFY(keeps(0));
        QVERIFY(keeps(rows - 1));
        QVERIFY(!keeps(count / 2));

        bar->setValue(count / 2);
        QCoreApplication::processEvents();
        QVERIFY(keeps(count / 2));
        QVERIFY(keeps(0)); // the caret's
        QVERIFY(!keeps(1));
        QVERIFY(!keeps(rows - 1));

        // An edit above the view moves the kept lines with the text.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->blockCount(), count + 1);
        bar->setValue(count / 2 + 1);
        QCoreApplication::processEvents();
        QVERIFY(keeps(count / 2 + 1));
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(!keeps(count / 2 + 1));
        QVERIFY(keeps(count));

        QFont bigger = memo->font();
        bigger.setPointSizeF(bigger.pointSizeF() * 2);
        memo->setFont(bigger);
        QCoreApplication::processEvents();
        const QTextBlock last = memo->document()->lastBlock();
        memo->document()->documentLayout()->blockBoundingRect(last); // laid out, as a paint lays it out
        QCOMPARE(last.layout()->lineAt(0).naturalTextWidth(),
            QFontMetricsF(bigger).horizontalAdvance(last.text()));
        // Every line out of sight has let its glyphs go once the program is idle.
        auto *colours = memo->document()->findChild<TagHighlighter *>();
        QTRY_VERIFY(colours->isComplete());
        colours->colourAll();
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockNumber() > 1 && block.blockNumber() < count - 2 * rows)
                QVERIFY2(!block.layout()->cacheEnabled(), qPrintable(QString::number(block.blockNumber())));
        }
    }

    // With Word Wrap, a key that makes a coloured line take a second row moves the lines below it
    // down, and taking the key back moves them up again.
    void typingThatWrapsALineMovesTheLinesBelow()
    {
        memo->setPlainText(QStringLiteral("<p class=\"a\">one</p>\n<b>two</b>"));
        commandsFor(sub)->wordWrapAction->trigger();
        QVERIFY(memo->lineWrapMode() != QPlainTextEdit::NoWrap);
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        const int rowHeight = memo->fontMetrics().lineSpacing();
        const auto secondLineTop = [this] {
            QTextCursor second(memo->document()->findBlockByNumber(1));
            return memo->cursorRect(second).top();
        };
        const int top = secondLineTop();
        // As wide as the first line and a little more: a few letters more make it wrap.
        sub->subWindow()->resize(sub->subWindow()->width() - memo->viewport()->width()
                + memo->fontMetrics().horizontalAdvance(memo->Lines[0]) + 12,
            sub->subWindow()->height());
        QTRY_COMPARE(secondLineTop(), top);
        memo->setSelStart(3);
        const int typed = 20;
        for (int i = 0; i < typed; ++i)
            QTest::keyClick(memo, Qt::Key_M);
        QTRY_VERIFY(secondLineTop() >= top + rowHeight);
        for (int i = 0; i < typed; ++i)
            QTest::keyClick(memo, Qt::Key_Backspace);
        QTRY_COMPARE(secondLineTop(), top);
        QCOMPARE(memo->Lines[0], QStringLiteral("<p class=\"a\">one</p>"));
    }

    void colourTagsIsRememberedAndEveryPageFollows()
    {
        QVERIFY(commandsFor(sub)->colourTagsAction->isCheckable());
        QVERIFY(commandsFor(sub)->colourTagsAction->isChecked());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "<p class=x>text</p>");
        PageWindow *opened = fixture.openPage(path);
        const QString coloured = QStringLiteral("TTTNNNNNNVT....TTTT");
        QCOMPARE(partsShown(opened->editor()), coloured);

        commandsFor(opened)->colourTagsAction->trigger();
        for (PageWindow *page : { sub, opened }) {
            QVERIFY(!commandsFor(page)->colourTagsAction->isChecked());
            QCOMPARE(partsShown(page->editor()), plain(page->editor()));
        }
        QCOMPARE(QSettings().value(QStringLiteral("Options/ColourTags")), QVariant(false));
        // Colour changes nothing of the page: text, changed flag, undo.
        QCOMPARE(opened->editor()->text(), QStringLiteral("<p class=x>text</p>"));
        QVERIFY(!opened->editor()->Modified());
        QVERIFY(!opened->editor()->document()->isUndoAvailable());
        PageWindow *added = fixture.newPage();
        QVERIFY(!commandsFor(added)->colourTagsAction->isChecked());
        QCOMPARE(partsShown(added->editor()), plain(added->editor()));

        // Remembered by the next start.
        fixture.stop();
        QVERIFY(fixture.start());
        opened = fixture.openPage(path);
        QVERIFY(!commandsFor(opened)->colourTagsAction->isChecked());
        QCOMPARE(partsShown(opened->editor()), plain(opened->editor()));
        commandsFor(opened)->colourTagsAction->trigger();
        QVERIFY(commandsFor(opened)->colourTagsAction->isChecked());
        QTRY_COMPARE(partsShown(opened->editor()), coloured);
        QVERIFY(!opened->editor()->Modified());
        QVERIFY(!opened->editor()->document()->isUndoAvailable());
        QCOMPARE(QSettings().value(QStringLiteral("Options/ColourTags")), QVariant(true));
    }

    // The colours read well on the white page and, where the desktop's palette is dark, on its base.
    void followsADarkPalette()
    {
        memo->setPlainText(QStringLiteral("<a href=\"x\">&amp;</a><!-- c -->"));
        const QString parts = QStringLiteral("TTTNNNNNVVVTRRRRRTTTTCCCCCCCCCC");
        QCOMPARE(partsShown(memo), parts);
        QPalette dark = memo->palette();
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        for (const QPalette &palette : { memo->palette(), dark }) {
            for (Html::Part part : Parts) {
                const double ratio
                    = contrast(TagHighlighter::colour(part, palette), palette.color(QPalette::Base));
                QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
            }
        }
        QVERIFY(!TagHighlighter::isDark(memo->palette()));
        QVERIFY(TagHighlighter::isDark(dark));
        QVERIFY(TagHighlighter::colour(Html::Part::Tag, dark)
            != TagHighlighter::colour(Html::Part::Tag, memo->palette()));

        // The letters are read against the memo's own palette: the colours have followed it.
        memo->setPalette(dark);
        QCOMPARE(partsShown(memo), parts);
    }

private:
    FrameFixture fixture;
    PageWindow *sub = nullptr;
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestTagColours)
#include "tst_tagcolours.moc"

/*
 * Checks by table how reference names are cut from paths, which names count as pictures, and what
 * the tag check reports, pairs and finds open. Qt Test runs a slot with the suffix _data first;
 * its rows then drive one run each of the slot without the suffix, which fetches the columns,
 * calls the library once and compares. Fetched variables must match the column names and types, so
 * a column is renamed in both slots or in neither. Results made of several values are flattened to
 * strings, so that a row reads as plain text and one comparison covers order, count and wording.
 * No state passes from one row to the next.
 */
#include "markup/markup.h"
#include "markup/tagcheck.h"

#include <QTest>

// The markup table's plain functions and the tag check, without a widget: this suite links Qt Core and the
// markup library only, so a widget used there fails its link.
class TestMarkupTable : public QObject
{
    Q_OBJECT

private slots:
    void referenceName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        // A null string stands for a page without a file name: there is no folder to be relative
        // to, so the last part of the path is expected.
        const QString unnamed;
        // The paths are literals, not built from the host's separator, so a backslash has to split
        // a path on Linux as well.
        QTest::newRow("Windows path, case kept")
            << QStringLiteral("C:\\PICS\\LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        QTest::newRow("letters beyond A to Z") << QStringLiteral("D:\\Foto's\\ÉTÉ-2024_V1+Ä.JPG") << unnamed
                                               << QStringLiteral("ÉTÉ-2024_V1+Ä.JPG");
        QTest::newRow("no separator") << QStringLiteral("LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        // A colon after the drive letter separates too: in A:PIC.JPG the name starts at index 2,
        // though there is no backslash.
        QTest::newRow("drive only") << QStringLiteral("A:PIC.JPG") << unnamed << QStringLiteral("PIC.JPG");
        QTest::newRow("Linux path, unnamed page")
            << QStringLiteral("/home/a/Logo.gif") << unnamed << QStringLiteral("Logo.gif");
        // Nothing follows the last separator, so the name is empty. QString's comparison takes
        // null and empty as equal, so either result passes.
        QTest::newRow("path ending in a separator") << QStringLiteral("C:\\WEB\\") << unnamed << QString();
        const QString page = QStringLiteral("/home/a/site/index.html");
        QTest::newRow("beside the page")
            << QStringLiteral("/home/a/site/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("below the page's folder")
            << QStringLiteral("/home/a/site/images/Logo.gif") << page << QStringLiteral("images/Logo.gif");
        // The blank stays a blank: the name comes back unescaped, not percent-encoded.
        QTest::newRow("two folders down")
            << QStringLiteral("/home/a/site/img/x/a b.png") << page << QStringLiteral("img/x/a b.png");
        QTest::newRow("outside the page's folder")
            << QStringLiteral("/home/a/pics/Logo.gif") << page << QStringLiteral("Logo.gif");
        // The text /home/a/site is a prefix of /home/a/site2, so a bare prefix test would wrongly
        // take this picture as below the page's folder. The comparison has to stop at a separator.
        QTest::newRow("a folder that only starts alike")
            << QStringLiteral("/home/a/site2/Logo.gif") << page << QStringLiteral("Logo.gif");
        // The step into img and back out is resolved before the folders are compared;
        // img/../Logo.gif must not come out.
        QTest::newRow("dot segments")
            << QStringLiteral("/home/a/site/img/../Logo.gif") << page << QStringLiteral("Logo.gif");
    }
    void referenceName()
    {
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(QString, name);
        QCOMPARE(Markup::referenceName(path, page), name);
    }

    void picturesByTheirNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        for (const char *name : { "a.gif", "a.GIF", "b.jpg", "c.JPEG", "d.png", "/x/y/e.Png" })
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // Only the last suffix decides, so a.gif.txt is no picture; a bare png without a dot has
        // no suffix at all, and svg is not among the accepted ones.
        for (const char *name : { "page.htm", "notes.txt", "png", "a.gif.txt", "svg.svg" })
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    void picturesByTheirNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QCOMPARE(Markup::isPicture(path), picture);
    }
    // Each problem as "line:column message".
    void tagCheck_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("problems");
        const QStringList clean;
        // Expected at 1:1, ahead of the tag problems, in the rows whose page holds characters
        // beyond ASCII and declares no charset. Pages in pure ASCII pass without a declaration.
        const QString NoCharset = QStringLiteral(
            "1:1 The page declares no charset; browsers and servers may show its accented letters wrong");
        QTest::newRow("skeleton") << QStringLiteral(
            "<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n")
                                  << clean;
        QTest::newRow("stray end tag")
            << QStringLiteral("<B>x</B></B>") << QStringList { "1:9 </B> has no open element to close" };
        // One crossing gives one problem: the i end tag that follows still finds its element and
        // is not reported as stray.
        QTest::newRow("closed in the wrong order") << QStringLiteral(
            "<B><I></B></I>") << QStringList { "1:7 </B> closes <B> while <I> is still open" };
        QTest::newRow("several open inside, closed later")
            << QStringLiteral("<b><i><u>x</b></u></i>")
            << QStringList { "1:11 </b> closes <b> while <i> and <u> are still open" };
        // The div's end tag at column 10 also crosses the open b, but the b end tag further on
        // belongs to the second b. The first one is therefore left open, not crossed, which can be
        // told only after reading on.
        QTest::newRow("open inside and never closed: only left open")
            << QStringLiteral("<div><b>x</div><b>y</b>") << QStringList { "1:6 <b> is never closed" };
        QTest::newRow("left open before the body's end") << QStringLiteral(
            "<HTML>\n<BODY>\n<center>\n</BODY>\n</HTML>") << QStringList { "3:1 <center> is never closed" };
        // Both the p and the div end while b is open. Only the p end tag at column 13 is reported;
        // the div's at column 17 would repeat the same mistake.
        QTest::newRow("crossed by two end tags, named by the first") << QStringLiteral(
            "<div><p><b>x</p></div></b>") << QStringList { "1:13 </p> closes <p> while <b> is still open" };
        QTest::newRow("left open") << QStringLiteral("<center>\ntext")
                                   << QStringList { "1:1 <center> is never closed" };
        // An element left open is known only at the page's end, yet it is listed at its start
        // tag's position, so the problems must be in page order when returned.
        QTest::newRow("in page order")
            << QStringLiteral("<center>\n</b>")
            << QStringList { "1:1 <center> is never closed", "2:1 </b> has no open element to close" };
        QTest::newRow("tags in a comment over two lines") << QStringLiteral("<!-- <B>\n</I> -->") << clean;
        // The two short comments take 5 and 6 characters, so the b starts at column 12. A scanner
        // that waits for a full comment end would swallow it.
        QTest::newRow("comments closed at once")
            << QStringLiteral("<!--><!---><b>x") << QStringList { "1:12 <b> is never closed" };
        // A tag ends at the first closing bracket outside quotes; both quote styles have to be
        // followed for that.
        QTest::newRow("tags and > in attribute values")
            << QStringLiteral("<a title=\"</b> > <i>\" href='x>'>t</a>") << clean;
        QTest::newRow("attribute value over two lines")
            << QStringLiteral("<a title=\"one\n</b>\">x</a>") << clean;
        // The last slash belongs to the unquoted value. Taken as a self-closing slash, it would
        // bring a false report here.
        QTest::newRow("unquoted value ending in a slash") << QStringLiteral("<a href=/x/>t</a>") << clean;
        QTest::newRow("end tag over two lines, with a blank")
            << QStringLiteral("<b>x</b\n><i>y</i >") << clean;
        QTest::newRow("void elements, any case") << QStringLiteral(
            "<BR><hr><Img src=x><meta charset=utf-8><link rel=icon><input><area><base>"
            "<col><param><source><wbr>") << clean;
        QTest::newRow("end tags left out") << QStringLiteral(
            "<html><head><title>t</title><body><p>a<p>b<ul><li>x<li>y</ul><dl><dt>t<dd>d</dl>"
            "<table><thead><tr><th>h<tbody><tr><td>c<tfoot></table>"
            "<select><option>o</select><div><p>text</div>")
                                           << clean;
        // The cell's end tag may close over elements whose own end tag is optional, but b is not
        // one of them and must still be reported.
        QTest::newRow("open inside an element whose end tag may be left out") << QStringLiteral(
            "<table><tr><td><b>x</td></table>") << QStringList { "1:16 <b> is never closed" };
        // Browsers lower ASCII letters only: "linK" with a Kelvin sign is no <link>.
        QTest::newRow("a name with a letter beyond ASCII")
            << QStringLiteral("<lin\u212A>") << QStringList { NoCharset, "1:1 <lin\u212A> is never closed" };
        QTest::newRow("names in any case") << QStringLiteral("<B>x</b><Center>y</CENTER>") << clean;
        QTest::newRow("void with a slash") << QStringLiteral("<br/><img src=x /><HR/>") << clean;
        QTest::newRow("void elements of frameset pages and old ones")
            << QStringLiteral("<frameset cols=\"50%,*\"><frame src=a><FRAME src=b></frameset>"
                              "<basefont size=3><bgsound src=s><keygen name=k><param name=p>")
            << clean;
        // Browsers read "<div/>" as "<div>": what follows is inside it.
        QTest::newRow("a slash that closes nothing")
            << QStringLiteral("<div/><span class=\"a\" />")
            << QStringList { "1:1 <div/>: the slash does not close it; browsers read <div>",
                   "1:7 <span/>: the slash does not close it; browsers read <span>" };
        QTest::newRow("a slash that closes nothing, and the end tag it takes")
            << QStringLiteral("<div class=a>\n<div/>\n</div>")
            << QStringList { "1:1 <div> is never closed",
                   "2:1 <div/>: the slash does not close it; browsers read <div>" };
        // Each slashed link stays open, so the h3 end tags cross it and the second link lies
        // inside the first. Those are consequences of the slash and must add no further problems.
        QTest::newRow("what follows a slash that closes nothing is told there only")
            << QStringLiteral("<h3><a name=\"x\"/>X</h3>\n<h3><a name=\"y\"/>Y</h3>")
            << QStringList { "1:5 <a/>: the slash does not close it; browsers read <a>",
                   "2:5 <a/>: the slash does not close it; browsers read <a>" };
        QTest::newRow("a slash on an element whose end tag may be left out") << QStringLiteral(
            "<p/>text") << QStringList { "1:1 <p/>: the slash does not close it; browsers read <p>" };
        QTest::newRow("<script/>: its text follows, up to its end tag")
            << QStringLiteral("<script src=\"a.js\"/>\n<b>x\n</script><i>y</i>")
            << QStringList { "1:1 <script/>: the slash does not close it; browsers read <script> and take "
                             "what follows up to </script> as its text" };
        QTest::newRow("<title/> and <iframe/> never ended: the rest is their text")
            << QStringLiteral("<TITLE/><b>x</b></title><iframe src=\"x\"/>\n<p>gone</i>")
            << QStringList { "1:1 <TITLE/>: the slash does not close it; browsers read <TITLE> and take "
                             "what follows up to </TITLE> as its text",
                   "1:25 <iframe/>: the slash does not close it; browsers read <iframe> and take what "
                   "follows up to </iframe> as its text" };
        // Inside SVG, title and style are ordinary elements: were they read as in HTML, the text
        // after them would hide the svg end tag.
        QTest::newRow("SVG and MathML keep their self-closing tags") << QStringLiteral(
            "<svg width=9><path d=\"M0 0\"/><title/><style/><g/></svg><svg/>"
            "<math><mi/><svg><rect/></svg></math><div>x</div>") << clean;
        QTest::newRow("after the SVG, HTML again")
            << QStringLiteral("<svg>\n<g/>\n</svg>\n<div/>")
            << QStringList { "4:1 <div/>: the slash does not close it; browsers read <div>" };
        // The p cannot stand in SVG, so HTML rules are back from there on and the slash on the div
        // at column 4 counts for nothing again.
        QTest::newRow("an HTML element ends SVG never closed")
            << QStringLiteral("<svg><g/>\n<p><div/>x</div>")
            << QStringList { "1:1 <svg> is never closed",
                   "2:4 <div/>: the slash does not close it; browsers read <div>" };
        QTest::newRow("a CDATA section in SVG holds no tags")
            << QStringLiteral("<svg><style><![CDATA[\na > b { } </b>\n]]></style></svg>") << clean;
        // The check has to remember what ended a paragraph and on which line, since the message at
        // the late end tag names both.
        QTest::newRow("a block ends the paragraph: </p> after it")
            << QStringLiteral("<p>a\n<div>x</div></p>")
            << QStringList { "2:13 </p> has no paragraph to close: the <div> on line 2 ended it" };
        QTest::newRow("a paragraph ends the one before")
            << QStringLiteral("<p>a<p>b</p></p>")
            << QStringList { "1:13 </p> has no paragraph to close: the <p> on line 1 ended it" };
        // The ul ends the paragraph although b is open in between; b itself outlives the
        // paragraph, and its end tag at column 21 is accepted.
        QTest::newRow("a block ends the paragraph around an inline element")
            << QStringLiteral("<p><b><ul><li>x</ul></b></p>")
            << QStringList { "1:25 </p> has no paragraph to close: the <ul> on line 1 ended it" };
        // A cell shields what is outside its table, so the inner div does not reach the paragraph.
        // With no doctype the table itself may stay in the paragraph too.
        QTest::newRow("inline elements and a table cell's block end no paragraph")
            << QStringLiteral("<p><span>a</span><img src=x><table><tr><td><div>x</div></table></p>") << clean;
        // The doctype decides: in standards mode a table start tag ends an open paragraph, in
        // quirks mode it does not.
        QTest::newRow("a table ends the paragraph by today's rules")
            << QStringLiteral("<!DOCTYPE html>\n<p><table><tr><td>x</table></p>")
            << QStringList { "2:28 </p> has no paragraph to close: the <table> on line 2 ended it" };
        QTest::newRow("a table in an XHTML page's paragraph, after a comment")
            << QStringLiteral(
                   "<!-- made by hand -->\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<p><table></table></p>")
            << QStringList { "3:19 </p> has no paragraph to close: the <table> on line 3 ended it" };
        // This doctype has no system identifier, which puts browsers in quirks mode, so the table
        // stays inside the paragraph and its end tag matches.
        QTest::newRow("a table in an old page's paragraph") << QStringLiteral(
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
            "<p><table><tr><td>x</table></p>") << clean;
        // No paragraph was ever begun, so the general wording applies and not the one that names
        // the element ending it.
        QTest::newRow("a </p> with no paragraph at all")
            << QStringLiteral("<div>x</div></p>") << QStringList { "1:13 </p> has no open element to close" };
        // The second link ends the first, so the first is not reported as never closed. The end
        // tag at column 12 closes the second, which leaves the one at 16 with nothing.
        QTest::newRow("a link inside a link")
            << QStringLiteral("<a href=1>x\n<A href=2>y</a></a>")
            << QStringList { "2:1 <A> is inside the link of line 1; browsers end that link here",
                   "2:16 </a> has no open element to close" };
        QTest::newRow("links one after another, and in a table cell inside a link") << QStringLiteral(
            "<a name=x></a><a href=y>z</a><a href=1><table><tr><td><a href=2>y</a></table></a>")
                                                                                    << clean;
        QTest::newRow("\"<b>\" on an inner line of a script and of a style")
            << QStringLiteral("<script>\nvar s = \"<b>\";\n</script>\n<style>\n/* \"<b>\" */\n</style>")
            << clean;
        QTest::newRow("a comment closed at once, alone")
            << QStringLiteral("<!--><b>x") << QStringList { "1:6 <b> is never closed" };
        // Only the element's own end tag, in any case, ends such text; the div end tag inside the
        // script string does not count.
        QTest::newRow("script and style text") << QStringLiteral(
            "<script>if (a<b) document.write(\"</div>\")</script>\n<style>\np>b { }\n</STYLE>")
                                               << clean;
        QTest::newRow("tags in a script's comment and template string over lines, and in a style's comment")
            << QStringLiteral(
                   "<script>\n/* <b>\n<i> */ var t = `\n<p>`;\n</script>\n<style>/* <b>\n</b> */</style>")
            << clean;
        QTest::newRow("script never ended")
            << QStringLiteral("<script>\n<b>x</b>") << QStringList { "1:1 <script> is never closed" };
        QTest::newRow("title text") << QStringLiteral("<title>a <b> title</title>") << clean;
        QTest::newRow("declarations") << QStringLiteral("<!DOCTYPE html>\n<?xml version=\"1.0\"?>") << clean;
        // A tag needs a letter right after the bracket, or after the slash of an end tag;
        // otherwise the bracket is plain text.
        QTest::newRow("a < that begins no tag") << QStringLiteral("a < b <> </> c") << clean;
        QTest::newRow("lines and columns as the status bar counts")
            << QStringLiteral("x\r\n\ty\n\U0001F600\U0001F600</i>\r<b>")
            << QStringList { NoCharset, "3:3 </i> has no open element to close", "4:1 <b> is never closed" };
        // A line separator stands inside its line, as the editor shows it and the file keeps it.
        QTest::newRow("a line separator ends no line")
            << QStringLiteral("<p>a\u2028b\r\nc\u2028\u2028d\r\n\u2028</b>")
            << QStringList { NoCharset, "3:2 </b> has no open element to close" };
        QTest::newRow("empty page") << QString() << clean;
    }
    void tagCheck()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, problems);
        QStringList found;
        // The message is filled in last, so a percent sign in it cannot be taken for a place
        // marker.
        for (const TagCheck::Problem &p : TagCheck::check(page, Encoding::windows1252()))
            found << QStringLiteral("%1:%2 %3").arg(p.line).arg(p.column).arg(p.message());
        QCOMPARE(found, problems);
    }
    void tagPairs_data()
    {
        QTest::addColumn<QString>("page");
        // Each entry is the name, then the offsets of the opening brackets of the start and end
        // tags, in the order of the start tags.
        QTest::addColumn<QStringList>("pairs");
        // Offsets in the page as given, a CR LF counting two.
        QTest::newRow("across lines")
            << QStringLiteral("<div>\r\n<p>a</p></div>") << QStringList { "div 0-15", "p 7-11" };
        // An end of -1 means no end tag, so 4--1 reads as start 4, then the separating hyphen,
        // then -1.
        QTest::newRow("an end tag left out")
            << QStringLiteral("<ul><li>a</ul>") << QStringList { "ul 0-9", "li 4--1" };
        // The br is absent from the list altogether, unlike the li above, which is listed with -1.
        QTest::newRow("voids have none") << QStringLiteral("<b><br></b>") << QStringList { "b 0-7" };
        QTest::newRow("closed in the wrong order")
            << QStringLiteral("<b><i></b></i>") << QStringList { "b 0-6", "i 3-10" };
    }
    // The start and end tags the editor marks as partners are those the check pairs.
    void tagPairs()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, pairs);
        QStringList found;
        // One past start skips the opening bracket; the name is cut from the page itself, so a
        // wrong offset or length shows up in the text.
        for (const TagCheck::Pair &pair : TagCheck::pairs(page))
            found << QStringLiteral("%1 %2-%3")
                         .arg(page.mid(pair.start + 1, pair.nameLength))
                         .arg(pair.start)
                         .arg(pair.end);
        QCOMPARE(found, pairs);
    }

    void openAt_data()
    {
        QTest::addColumn<QString>("page");
        // Names run from the outermost open element to the innermost, joined by blanks. A hyphen
        // means no answer at that place, an empty string that nothing is open.
        QTest::addColumn<QString>("open");
        QTest::newRow("nested") << "<div><p>a"
                                << "div p";
        QTest::newRow("after an optional end tag") << "<ul><li>a</li>"
                                                   << "ul";
        // The div ended the paragraph, so p must not be offered for closing.
        QTest::newRow("a paragraph a block ended") << "<p><div>"
                                                   << "div";
        QTest::newRow("after a comment") << "<div><!-- x -->"
                                         << "div";
        QTest::newRow("in a comment") << "<div><!-- x"
                                      << "-";
        QTest::newRow("in a tag") << "<div class=x"
                                  << "-";
        QTest::newRow("in a value") << "<a href=\"x"
                                    << "-";
        // Script text takes in other tags, but the script's own end tag would still work here, so
        // the answer is script and not a hyphen.
        QTest::newRow("in a script") << "<script>if (a "
                                     << "script";
        QTest::newRow("nothing open") << "<br>"
                                      << "";
    }
    // What an end tag typed at the page's end closes; nothing where it would stand in a comment or a tag.
    void openAt()
    {
        QFETCH(QString, page);
        QFETCH(QString, open);
        // The page's old size is the offset of the appended tag's opening bracket. Without that
        // probe tag there would be nothing at this offset to tell whether a tag is read there or
        // swallowed by a comment, tag or value.
        const std::optional<QStringList> found = TagCheck::openAt(page + QStringLiteral("</x>"), page.size());
        // No value and an empty list must stay apart: joining an empty list gives an empty string,
        // so the hyphen is kept for no value.
        QCOMPARE(found ? found->join(u' ') : QStringLiteral("-"), open);
    }
};

// The guiless main creates a QCoreApplication only, so the suite runs without a display. The moc
// include below is needed because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestMarkupTable)
#include "tst_markuptable.moc"

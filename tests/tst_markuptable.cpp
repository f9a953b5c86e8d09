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
        const QString unnamed;
        QTest::newRow("Windows path, case kept")
            << QStringLiteral("C:\\PICS\\LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        QTest::newRow("letters beyond A to Z") << QStringLiteral("D:\\Foto's\\ÉTÉ-2024_V1+Ä.JPG") << unnamed
                                               << QStringLiteral("ÉTÉ-2024_V1+Ä.JPG");
        QTest::newRow("no separator") << QStringLiteral("LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        QTest::newRow("drive only") << QStringLiteral("A:PIC.JPG") << unnamed << QStringLiteral("PIC.JPG");
        QTest::newRow("Linux path, unnamed page")
            << QStringLiteral("/home/a/Logo.gif") << unnamed << QStringLiteral("Logo.gif");
        QTest::newRow("path ending in a separator") << QStringLiteral("C:\\WEB\\") << unnamed << QString();
        const QString page = QStringLiteral("/home/a/site/index.html");
        QTest::newRow("beside the page")
            << QStringLiteral("/home/a/site/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("below the page's folder")
            << QStringLiteral("/home/a/site/images/Logo.gif") << page << QStringLiteral("images/Logo.gif");
        QTest::newRow("two folders down")
            << QStringLiteral("/home/a/site/img/x/a b.png") << page << QStringLiteral("img/x/a b.png");
        QTest::newRow("outside the page's folder")
            << QStringLiteral("/home/a/pics/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("a folder that only starts alike")
            << QStringLiteral("/home/a/site2/Logo.gif") << page << QStringLiteral("Logo.gif");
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
        QTest::newRow("skeleton") << QStringLiteral(
            "<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n")
                                  << clean;
        QTest::newRow("stray end tag")
            << QStringLiteral("<B>x</B></B>") << QStringList { "1:9 </B> has no open element to close" };
        QTest::newRow("closed in the wrong order") << QStringLiteral(
            "<B><I></B></I>") << QStringList { "1:7 </B> closes <B> while <I> is still open" };
        QTest::newRow("several open inside, closed later")
            << QStringLiteral("<b><i><u>x</b></u></i>")
            << QStringList { "1:11 </b> closes <b> while <i> and <u> are still open" };
        QTest::newRow("open inside and never closed: only left open")
            << QStringLiteral("<div><b>x</div><b>y</b>") << QStringList { "1:6 <b> is never closed" };
        QTest::newRow("left open before the body's end") << QStringLiteral(
            "<HTML>\n<BODY>\n<center>\n</BODY>\n</HTML>") << QStringList { "3:1 <center> is never closed" };
        QTest::newRow("crossed by two end tags, named by the first") << QStringLiteral(
            "<div><p><b>x</p></div></b>") << QStringList { "1:13 </p> closes <p> while <b> is still open" };
        QTest::newRow("left open") << QStringLiteral("<center>\ntext")
                                   << QStringList { "1:1 <center> is never closed" };
        QTest::newRow("in page order")
            << QStringLiteral("<center>\n</b>")
            << QStringList { "1:1 <center> is never closed", "2:1 </b> has no open element to close" };
        QTest::newRow("tags in a comment over two lines") << QStringLiteral("<!-- <B>\n</I> -->") << clean;
        QTest::newRow("comments closed at once")
            << QStringLiteral("<!--><!---><b>x") << QStringList { "1:12 <b> is never closed" };
        QTest::newRow("tags and > in attribute values")
            << QStringLiteral("<a title=\"</b> > <i>\" href='x>'>t</a>") << clean;
        QTest::newRow("attribute value over two lines")
            << QStringLiteral("<a title=\"one\n</b>\">x</a>") << clean;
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
        QTest::newRow("open inside an element whose end tag may be left out") << QStringLiteral(
            "<table><tr><td><b>x</td></table>") << QStringList { "1:16 <b> is never closed" };
        QTest::newRow("names in any case") << QStringLiteral("<B>x</b><Center>y</CENTER>") << clean;
        QTest::newRow("self-closing") << QStringLiteral("<div/><span class=\"a\" />") << clean;
        QTest::newRow("script and style text") << QStringLiteral(
            "<script>if (a<b) document.write(\"</div>\")</script>\n<style>\np>b { }\n</STYLE>")
                                               << clean;
        QTest::newRow("script never ended")
            << QStringLiteral("<script>\n<b>x</b>") << QStringList { "1:1 <script> is never closed" };
        QTest::newRow("title text") << QStringLiteral("<title>a <b> title</title>") << clean;
        QTest::newRow("declarations") << QStringLiteral("<!DOCTYPE html>\n<?xml version=\"1.0\"?>") << clean;
        QTest::newRow("a < that begins no tag") << QStringLiteral("a < b <> </> c") << clean;
        QTest::newRow("lines and columns as the status bar counts")
            << QStringLiteral("x\r\n\ty\n\U0001F600\U0001F600</i>\r<b>")
            << QStringList { "3:3 </i> has no open element to close", "4:1 <b> is never closed" };
        QTest::newRow("empty page") << QString() << clean;
    }
    void tagCheck()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, problems);
        QStringList found;
        for (const TagCheck::Problem &p : TagCheck::check(page))
            found << QStringLiteral("%1:%2 %3").arg(p.line).arg(p.column).arg(p.message());
        QCOMPARE(found, problems);
    }
};

QTEST_GUILESS_MAIN(TestMarkupTable)
#include "tst_markuptable.moc"

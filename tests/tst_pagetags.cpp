// The body's attributes the preview reads, and the base address a browser copy gets (Qt Core only).
#include "markup/pagetags.h"

#include <QTest>

namespace {

// Marks an attribute that is absent, so that a failed lookup differs from an attribute present
// with an empty value.
const QString None = QStringLiteral("<none>");

} // namespace

// Both lookups have to read the page as a browser would: a tag inside a comment, a script or the
// text of certain elements is no tag. Many rows therefore hold a decoy that a plain text search
// would find.
class TestPageTags : public QObject
{
    Q_OBJECT

private slots:
    // Plain literals are stored as QString by Qt Test, so they suit the QString columns.
    void bodyAttribute_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // The search does not stop at the first body tag: that one has no text attribute, so the
        // next is asked.
        QTest::newRow("a second body tag, as Black makes it")
            << "<HTML>\r\n<BODY>\r\n<body text=\"#FFFFFF\" bgcolor=\"#000000\">"
            << "text"
            << "#FFFFFF";
        // The name is asked for in lower case and still matches BGCOLOR; the later #000000 is not
        // used.
        QTest::newRow("the first tag that gives it wins") << "<BODY BGCOLOR=red><body bgcolor=\"#000000\">"
                                                          << "bgcolor"
                                                          << "red";
        QTest::newRow("any letter case, unquoted") << "<Body TEXT=white>"
                                                   << "text"
                                                   << "white";
        // Ending the tag at the '>' inside alt would lose the text attribute behind it.
        QTest::newRow("a quoted '>' ends no tag") << "<body alt='a>b' text='navy'>"
                                                  << "text"
                                                  << "navy";
        QTest::newRow("blanks around '='") << "<body\r\n text = \"#00FF00\" >"
                                           << "text"
                                           << "#00FF00";
        // The attribute is there, so the result is an empty string and not None.
        QTest::newRow("no value") << "<body text>"
                                  << "text"
                                  << "";
        QTest::newRow("in a comment") << "<!-- <body text=\"red\"> -->\r\n<body>"
                                      << "text" << None;
        // Without an end mark the comment runs to the end of the page and hides the tag.
        QTest::newRow("in a comment never closed") << "<!-- <body text=red>"
                                                   << "text" << None;
        QTest::newRow("in a title") << "<title><body text=red></title><body>"
                                    << "text" << None;
        QTest::newRow("in an iframe's text") << "<iframe src=a><body text=red></iframe><body>"
                                             << "text" << None;
        // "<!-->" is a whole comment in HTML. A search for the next "-->" would run on to the one
        // behind the tag and find nothing.
        QTest::newRow("after a comment closed at once") << "<!--><body text=red>-->"
                                                        << "text"
                                                        << "red";
        QTest::newRow("in a script") << "<script>s = '<body text=red>';</script>"
                                     << "text" << None;
        QTest::newRow("in an end tag") << "</body text=red>"
                                       << "text" << None;
        // The tag name must match as a whole; bodyx merely begins with body.
        QTest::newRow("another tag") << "<p text=\"red\"><bodyx text=red>"
                                     << "text" << None;
        QTest::newRow("another attribute") << "<body bgcolor=\"red\">"
                                           << "text" << None;
        QTest::newRow("empty page") << ""
                                    << "text" << None;
    }
    void bodyAttribute()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(PageTags::bodyAttribute(page, name).value_or(None), value);
    }

    void withBase_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("copy");
        // The address must equal the one withBase passes to the call.
        const QString base = QStringLiteral("<base href=\"file:///site/\">");
        QTest::newRow("behind the head tag") << "<HTML>\r\n<HEAD>\r\n<TITLE>T</TITLE>"
                                             << "<HTML>\r\n<HEAD>" + base + "\r\n<TITLE>T</TITLE>";
        QTest::newRow("head with a quoted '>'") << "<head profile=\"a>b\"><title>"
                                                << "<head profile=\"a>b\">" + base + "<title>";
        // The tag goes behind the doctype and its line break, since a browser ignores a doctype
        // that follows a tag and falls back to quirks mode.
        QTest::newRow("no head: behind the doctype") << "<!DOCTYPE html>\r\n<HTML><BODY>x"
                                                     << "<!DOCTYPE html>\r\n" + base + "<HTML><BODY>x";
        // The head in the comment is no place to insert; the declaration, the comment and the
        // blanks between them are passed over, which leads to just before "<html>".
        QTest::newRow("no head: behind declaration and comments")
            << "<?xml version=\"1.0\"?>\n<!-- <head> -->\n<html>"
            << "<?xml version=\"1.0\"?>\n<!-- <head> -->\n" + base + "<html>";
        // Taking the later "-->" for the end of the first comment would put the tag behind
        // "<html>".
        QTest::newRow("no head: behind a comment closed at once")
            << "<!-->\n<html><!-- <head> -->"
            << "<!-->\n" + base + "<html><!-- <head> -->";
        // With no real head and nothing to pass over, the tag goes to the very front.
        QTest::newRow("a head only in a script") << "<HTML><BODY><script>s = '<head>';</script>"
                                                 << base + "<HTML><BODY><script>s = '<head>';</script>";
        QTest::newRow("the skeleton of New")
            << "<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n"
            << base + "<HTML>\r\n<BODY>\r\n\r\nEnter your text here...\r\n\r\n</BODY>\r\n</HTML>\r\n";
        // Only a base with an href counts as the page's own. The new tag stands before the old
        // one, whose target still applies.
        QTest::newRow("a base without an address") << "<HEAD><base target=\"_blank\">"
                                                   << "<HEAD>" + base + "<base target=\"_blank\">";
        // The page comes back unchanged, because a browser uses the first base address and a new
        // one in front would override it.
        QTest::newRow("its own base address stays") << "<HEAD><BASE HREF=\"http://example.org/\">"
                                                    << "<HEAD><BASE HREF=\"http://example.org/\">";
        QTest::newRow("empty page") << "" << base;
    }
    void withBase()
    {
        QFETCH(QString, page);
        QFETCH(QString, copy);
        QCOMPARE(PageTags::withBase(page, QStringLiteral("file:///site/")), copy);
    }

    void baseAddressIsEscaped()
    {
        // An unescaped quote would end the href early, and a bare ampersand could be read as the
        // start of a reference.
        QCOMPARE(PageTags::withBase(QStringLiteral("<head>"), QStringLiteral("file:///a&b/\"")),
            QStringLiteral("<head><base href=\"file:///a&amp;b/&quot;\">"));
    }
};

// No application object is created; these tests work on strings alone and need no event loop.
QTEST_APPLESS_MAIN(TestPageTags)
#include "tst_pagetags.moc"

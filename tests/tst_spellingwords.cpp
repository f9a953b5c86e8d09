/*
 * Checks how a page's HTML is cut into words for spelling and how the page's language is found.
 * Each test pairs with a function of the same name plus _data, whose rows Qt Test feeds to it one
 * at a time. The word test hands a page over line by line with one shared state; the language test
 * passes the page whole.
 */
#include "markup/spellingwords.h"

#include <QTest>

// The words a spelling check reads in a page, each line read from the state the line before left.
class SpellingWordsTest : public QObject
{
    Q_OBJECT

private slots:
    void wordsOfAPage_data();
    void wordsOfAPage();
    void languageOfAPage_data();
    void languageOfAPage();
};

void SpellingWordsTest::wordsOfAPage_data()
{
    // Column names and types must match the QFETCH calls in wordsOfAPage, or the test fails at run
    // time.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("text between tags") << "<p>Helo <b>world</b>.</p>" << QStringList { "Helo", "world" };
    QTest::newRow("tag and attribute names, other values")
        << "<p class=\"introo\" id=wrld data-x='typo'>ok</p>" << QStringList { "ok" };
    QTest::newRow("alt and title values are read")
        << "<img src=\"pictre.png\" alt=\"A redd fox\" TITLE='Its tail'>"
        << QStringList { "A", "redd", "fox", "Its", "tail" };
    // The line ends inside the quoted alt value, so the state has to hold that this value is a
    // read one: "second" counts, while src's "thrd" does not.
    QTest::newRow("a read value over lines")
        << "<img alt=\"first\nsecond\" src=\"thrd\">after" << QStringList { "first", "second", "after" };
    // Letters touching a reference are only part of a word, so "caf" is left out rather than
    // reported as a misspelling.
    QTest::newRow("references") << "caf&eacute; &amp; tea &#169;2024 &copy;" << QStringList { "tea" };
    QTest::newRow("a word joined to a reference") << "&eacute;t&eacute; d&#233;j&#224;" << QStringList {};
    QTest::newRow("comments over lines") << "a <!-- nott\nchecked --> b" << QStringList { "a", "b" };
    QTest::newRow("doctype") << "<!DOCTYPE html>Text" << QStringList { "Text" };
    QTest::newRow("script and style, over lines")
        << "<script>var wrd = 1;\nfunction fnn() {}</script>one<style>p { colr: red }</style>two"
        << QStringList { "one", "two" };
    // The slash does not close a script in HTML, so "cde" is still script text and reading resumes
    // after </script>.
    QTest::newRow("a script opened by its slash")
        << "<script src=x.js/>cde</script>three" << QStringList { "three" };
    QTest::newRow("title and text area text is read")
        << "<title>My pag</title><textarea>Som</textarea>" << QStringList { "My", "pag", "Som" };
    // An apostrophe between letters, straight or curly, belongs to the word; quotes around a word
    // are dropped.
    QTest::newRow("apostrophes") << "don't it\u2019s 'quoted'"
                                 << QStringList { "don't", "it\u2019s", "quoted" };
    // A dot between letters drops the whole run, as in "e.g."; the full stop after "end" does not.
    QTest::newRow("digits, addresses and file names")
        << "mp3 h2o 2nd index.html me@example.org e.g. www.example.com end. Next"
        << QStringList { "end", "Next" };
    QTest::newRow("letters beyond ASCII") << "Übung naïve" << QStringList { "Übung", "naïve" };
    QTest::newRow("hyphens and dashes split words")
        << "well-known \u2014 fine" << QStringList { "well", "known", "fine" };
    QTest::newRow("a stray < is text") << "a < bee" << QStringList { "a", "bee" };
}

void SpellingWordsTest::wordsOfAPage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, words);

    QStringList found;
    // Declared outside the loop so that it outlives each line: with a fresh state per line,
    // "checked" in the comment row would be found as a word.
    Html::SpellingState state;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        // Word positions count from the start of the line, not of the page.
        for (const Html::Word &word : Html::spellingWords(line, state))
            found << line.mid(word.start, word.length);
    }
    QCOMPARE(found, words);
}

void SpellingWordsTest::languageOfAPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");

    QTest::newRow("region") << "<!DOCTYPE html>\n<html lang=\"en-GB\">"
                            << "en-GB";
    QTest::newRow("unquoted, any case") << "<HTML dir=ltr LANG=fr>"
                                        << "fr";
    QTest::newRow("xml:lang") << "<html xml:lang='de-AT'>"
                              << "de-AT";
    // A lang on body does not stand in for one missing on html.
    QTest::newRow("none") << "<html><body lang=\"nl\">"
                          << "";
    QTest::newRow("another element's") << "<p lang=\"nl\">"
                                       << "";
}

void SpellingWordsTest::languageOfAPage()
{
    QFETCH(QString, page);
    QFETCH(QString, language);
    QCOMPARE(Html::pageLanguage(page), language);
}

QTEST_GUILESS_MAIN(SpellingWordsTest)
#include "tst_spellingwords.moc"

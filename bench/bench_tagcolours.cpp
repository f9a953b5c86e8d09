#include "app/thoofd.h"
#include "document/tsub.h"
#include "markup/tagcheck.h"
#include "platform/application.h"
#include "platform/pagememo.h"
#include "platform/tagcolours.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// What the tag colours and the tag check cost on a full page: typing with colours on against typing
// with them off, in the page memo alone and in a page window of the main frame (status bar and all),
// colouring the whole page, and checking its tags. Each figure is the median of several rounds.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_tagcolours

namespace {

// A page of the usual mix, tags, attributes, comments and references, up to room left.
QString fullPage(PageMemo &memo, int roomLeft)
{
    QString text;
    for (int i = 0;; ++i) {
        const QString lines
            = QStringLiteral("<p class=\"note\">Line %1 with <b>bold</b>, <a href=\"page%1.htm\">a "
                             "link</a> &amp; some more text.</p>\n"
                             "<!-- row %1 -->\n<table border=1><tr><td>cell</td><td>&#169; "
                             "%1</td></tr></table>\n")
                  .arg(i);
        if (memo.fileLength(text + lines) > PageMemo::capacity() - roomLeft)
            return text;
        text += lines;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds a key takes, painting included, typing the keys at position.
double typing(PageMemo &memo, const QString &page, int position, const QString &keys)
{
    memo.setPlainText(page);
    memo.setSelStart(position);
    memo.ensureCursorVisible();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (QChar key : keys) {
        if (key == QLatin1Char('\n'))
            QTest::keyClick(&memo, Qt::Key_Return);
        else
            QTest::keyClick(&memo, key.toLatin1());
        QCoreApplication::processEvents();
    }
    return msSince(timer) / double(keys.size());
}

} // namespace

struct Case
{
    const char *name;
    int position;
    QString keys;
    std::vector<double> off, on;
};

// Types each case with colours off and on in turn, round after round, and prints the medians.
void compareTyping(const char *where, PageMemo &memo, const QString &page, std::vector<Case> cases,
    const std::function<void(bool)> &colour)
{
    constexpr int Rounds = 7;
    for (int round = 0; round < Rounds; ++round) {
        for (Case &c : cases) {
            colour(false);
            c.off.push_back(typing(memo, page, c.position, c.keys));
            colour(true);
            c.on.push_back(typing(memo, page, c.position, c.keys));
        }
    }
    for (const Case &c : cases) {
        std::printf("%s, %s, a key: %.3f ms with colours off, %.3f ms on (%.2f times)\n", where, c.name,
            median(c.off), median(c.on), median(c.on) / median(c.off));
    }
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    PageMemo memo;
    memo.resize(800, 600);
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo))
        return 1;

    // Lines of words with a line break at each end, as text is written; and one long run of words
    // past the window's right edge, which scrolls the view at every key and so paints all of it.
    const QString lines
        = (QStringLiteral("typing some words here ").repeated(2) + QLatin1Char('\n')).repeated(4);
    const QString run = QStringLiteral("typing some words here ").repeated(8);
    const QString page = fullPage(memo, int(run.size()) + 8);
    // In the text of a line halfway down, where the caret is on screen.
    const int middle = memo.toPagePosition(int(page.indexOf(QLatin1String("some more"), page.size() / 2)));
    // Inside a tag's attributes, where a quote recolours every line below it.
    const int inTag = memo.toPagePosition(int(page.indexOf(QLatin1String("class="), page.size() / 2) + 6));
    std::printf("page: %d of %d bytes, %d lines\n", memo.fileLength(page), PageMemo::capacity(),
        int(page.count(QLatin1Char('\n'))));

    const std::vector<Case> cases {
        { "typing lines of words", middle, lines, {}, {} },
        { "typing past the window's right edge", middle, run, {}, {} },
        { "a quote that recolours the lines below", inTag, QStringLiteral("'"), {}, {} },
    };
    TagHighlighter *colours = nullptr;
    compareTyping("page memo", memo, page, cases, [&](bool on) {
        delete std::exchange(colours, nullptr);
        if (on)
            colours = new TagHighlighter(&memo);
    });
    {
        Thoofd frame;
        frame.resize(1280, 1000);
        frame.show();
        auto *sub = new TSub(&frame);
        sub->subWindow()->showMaximized();
        if (!QTest::qWaitForWindowExposed(&frame))
            return 1;
        compareTyping("page window", *sub->Memo1, page, cases, [sub](bool on) { sub->setTagColours(on); });
        sub->Memo1->setModified(false);
    }

    memo.setPlainText(page);
    QCoreApplication::processEvents();
    std::vector<double> colouring, painted;
    for (int round = 0; round < 21; ++round) {
        QElapsedTimer timer;
        timer.start();
        colours->rehighlight();
        colouring.push_back(msSince(timer));
        memo.viewport()->repaint();
        painted.push_back(msSince(timer));
    }
    std::printf("colouring a full page: %.3f ms, %.3f ms with the window painted\n", median(colouring),
        median(painted));

    const QString text = memo.text();
    std::vector<double> checking;
    int problems = 0;
    for (int round = 0; round < 51; ++round) {
        QElapsedTimer timer;
        timer.start();
        problems = int(TagCheck::check(memo.text()).size());
        checking.push_back(msSince(timer));
    }
    std::printf("tag check of a full page: %.3f ms (%d problems)\n", median(checking), problems);
    return 0;
}

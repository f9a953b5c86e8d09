// Opening a full page with its encoding detected, against opening it as Windows-1252 with no
// detection: both in turn, the order alternating, so the machine's drift hits both alike.
//   bench_encoding [ROUNDS]

#include "pageformat/pagefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A realistic full page: tags, text, accented letters and CR LF lines, 32758 bytes.
QByteArray fullPage(bool utf8)
{
    // The literals break after \xA9 and \xE9 because a hex escape takes in each hex digit that
    // follows, and the next letter, "e", is one.
    const QByteArray line = utf8 ? QByteArray("<p class=\"note\">Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                              "e, <b>s\xC3\xBBr</b>.</p>\r\n")
                                 : QByteArray("<p class=\"note\">Caf\xE9 cr\xE8"
                                              "me br\xFBl\xE9"
                                              "e, <b>s\xFBr</b>.</p>\r\n");
    QByteArray page;
    // Whole lines only, so no accented letter or CR LF is cut. The Windows-1252 line has 52 bytes:
    // 629 of them make 32708, and 50 filler bytes bring the page to 32758.
    while (page.size() + line.size() <= PageFile::TextLimit)
        page += line;
    return page + QByteArray(PageFile::TextLimit - page.size(), 'x');
}

// Sorts its own copy and turns nanoseconds into microseconds. An even count gives the upper middle
// value: of 400, the one at index 200. The list must not be empty.
double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes one round, so median() has a value to
    // pick.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 400;
    QTemporaryDir dir;
    std::printf("%-34s %12s %12s %7s\n", "open a 32758-byte page", "detected us", "as 1252 us", "ratio");
    for (bool utf8 : { false, true }) {
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(fullPage(utf8)) != PageFile::TextLimit)
            return 1;
        file.close();
        std::vector<qint64> detected, plain;
        for (int i = 0; i < rounds; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                // Even rounds time detection first, odd rounds time it second.
                const bool detecting = (turn == 0) == (i % 2 == 0);
                QElapsedTimer clock;
                clock.start();
                // Held until the turn ends, so freeing the page falls outside the measured time.
                const PageFile::Loaded page
                    = detecting ? PageFile::load(path) : PageFile::load(path, Encoding::windows1252());
                (detecting ? detected : plain).push_back(clock.nsecsElapsed());
                if (page.text.isEmpty())
                    return 1;
            }
        }
        std::printf("%-34s %12.1f %12.1f %7.2f\n", utf8 ? "UTF-8 page" : "Windows-1252 page",
            median(detected), median(plain), median(detected) / median(plain));
    }
    return 0;
}

// Corvane's benchmark: every command of a page window on a full page, measured against a baseline (the
// bare Qt primitive, or Corvane without what the case weighs) in the same run, and printed as a table.
// It asserts nothing about time.
//   corvane_bench [WORDS]   runs the cases whose "name (page)" holds WORDS, all without them
// ./dev.sh bench builds and runs it.
//
// Adding a case: a function in cases.cpp that takes the workbench and a page and returns both sides'
// probes (timed() for a command: what prepares it, the command, what undoes it), and one line in the
// table at the foot of cases.cpp: its name, its pages, the function, what it is held to (ratio(1.2) to
// its baseline, under(16) milliseconds alone, over(0.1, 16) for at most 0.1 ms over its baseline and under
// 16 alone) and, if it needs other than 7 to 31, its rounds.
#include "cases.h"

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "platform/application.h"
#include "preview/previewplugin.h"
#include "wizard/pagewizard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Pages opened from now on colour their tags or not, as Options, Colour tags chooses.
void setTagColoursChosen(bool on)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Options/ColourTags"), on);
    // Written out at once: the cases' child processes read it too.
    settings.sync();
}

struct Row
{
    QString name;
    QString page;
    QString unit;
    Limit limit;
    Rounds rounds;
    // Corvane's rounds with the tag colours off, where the case does not weigh them itself.
    std::vector<double> uncoloured;
};

QString figure(double value)
{
    const double size = std::abs(value);
    return QString::number(value, 'f', size < 10 ? 2 : size < 100 ? 1 : 0);
}

// The median, and the least and most in brackets.
QString spread(const std::vector<double> &values, const QString &unit)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 (%2-%3) %4").arg(figure(median(values)), figure(*low), figure(*high), unit);
}

// A ratio of two figures under a millisecond measures the machine's noise more than the user's wait:
// under that a case may take a tenth of a millisecond more than its baseline instead.
constexpr double RatioFloorMs = 1;
constexpr double MarginMs = 0.1;

bool heldToRatio(const Row &row, double bare)
{
    return row.limit.ratio > 0 && (row.unit != QLatin1String("ms") || bare > RatioFloorMs);
}

QString limitText(const Row &row, double bare, bool baseline)
{
    const Limit &limit = row.limit;
    const QString &unit = row.unit;
    QStringList parts;
    if (baseline && limit.margin > 0)
        parts << QStringLiteral("+%1 %2").arg(limit.margin).arg(unit);
    else if (baseline && limit.ratio > 0 && !heldToRatio(row, bare))
        parts << QStringLiteral("+%1 %2").arg(MarginMs).arg(unit);
    else if (limit.ratio > 0)
        parts << QStringLiteral("<= %1").arg(limit.ratio, 0, 'f', 1);
    if (limit.most > 0)
        parts << QStringLiteral("< %1 %2").arg(limit.most).arg(unit);
    return parts.join(QLatin1String(", "));
}

// A Markdown table whose columns line up as plain text too.
void printTable(const QList<Row> &rows)
{
    const QStringList head { QStringLiteral("Case"), QStringLiteral("Page"), QStringLiteral("Corvane"),
        QStringLiteral("Colours off"), QStringLiteral("Baseline"), QStringLiteral("Ratio"),
        QStringLiteral("Limit"), QStringLiteral("Rounds"), QStringLiteral("Note") };
    QList<QStringList> lines;
    for (const Row &row : rows) {
        const double ours = median(row.rounds.ours);
        const bool baseline = !row.rounds.bare.empty();
        const double bare = median(row.rounds.bare);
        // Round by round, and as the table shows it, so that a ratio shown at its limit is within it.
        const double ratio
            = bare > 0 ? std::round(pairedRatio(row.rounds.ours, row.rounds.bare) * 100) / 100 : 0;
        QStringList notes;
        const double over = pairedDifference(row.rounds.ours, row.rounds.bare);
        const bool overRatio
            = heldToRatio(row, bare) ? ratio > row.limit.ratio : row.limit.ratio > 0 && over > MarginMs;
        const bool overMargin = row.limit.margin > 0 && over > row.limit.margin;
        if ((baseline && (overRatio || overMargin)) || (row.limit.most > 0 && ours >= row.limit.most))
            notes << QStringLiteral("over the limit");
        // A command whose primitive fits in a frame must fit in one too.
        if (baseline && row.unit == QLatin1String("ms") && bare < 12 && ours >= 16)
            notes << QStringLiteral("over 16 ms");
        lines << QStringList { row.name, row.page, spread(row.rounds.ours, row.unit),
            row.uncoloured.empty() ? QStringLiteral("-") : spread(row.uncoloured, row.unit),
            baseline ? spread(row.rounds.bare, row.unit) : QStringLiteral("-"),
            baseline ? QString::number(ratio, 'f', 2) : QStringLiteral("-"), limitText(row, bare, baseline),
            QString::number(row.rounds.ours.size()), notes.join(QLatin1String(", ")) };
    }
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < head.size(); ++c) {
        qsizetype width = head.at(c).size();
        for (const QStringList &line : lines)
            width = std::max(width, line.at(c).size());
        widths << width;
    }
    const auto print = [&](const QStringList &line) {
        QString out = QStringLiteral("|");
        for (qsizetype c = 0; c < line.size(); ++c)
            out += QLatin1Char(' ') + line.at(c).leftJustified(widths.at(c)) + QLatin1String(" |");
        std::printf("%s\n", out.toUtf8().constData());
    };
    print(head);
    QStringList rule;
    for (qsizetype width : widths)
        rule << QString(width, QLatin1Char('-'));
    print(rule);
    for (const QStringList &line : lines)
        print(line);
}

// What the pages hold, for the table's foot.
QString pageLegend(PageKind kind)
{
    const QString text = pageText(kind);
    return QStringLiteral("%1: %2 bytes, %3 characters in %4 lines")
        .arg(pageName(kind))
        .arg(pageFile(kind).size())
        .arg(text.size())
        .arg(text.count(QLatin1Char('\n')) + 1);
}

// The system's load averages over 1, 5 and 15 minutes, as uptime prints them.
QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return QString::fromLatin1(fields.mid(0, 3).join(", "));
}

int runCases(const QString &words)
{
    Workbench workbench;
    QList<Row> rows;
    QStringList notes;
    QElapsedTimer clock;
    clock.start();
    for (const Case &c : cases()) {
        const QString name = QString::fromUtf8(c.name);
        // A case without pages runs once; the page it is given is not used.
        const std::vector<PageKind> pages = c.pages.empty() ? std::vector { PageKind::ShortLines } : c.pages;
        for (PageKind page : pages) {
            const QString pageShown = c.pages.empty() ? QString() : pageName(page);
            if (!QStringLiteral("%1 (%2)").arg(name, pageShown).contains(words, Qt::CaseInsensitive))
                continue;
            std::fprintf(stderr, "%-46s %s\n", c.name, qPrintable(pageShown));
            // A large page opens only with 32 KB pages off; every other page with them on, as at first.
            PageWindow::setSmallPages(!isLarge(page));
            Row row { name, pageShown, {}, c.limit, {}, {} };
            setTagColoursChosen(true);
            const Measured measured = c.make(workbench, page);
            // Corvane with the colours off is measured in turn with the other two sides, in the same
            // rounds: measured minutes apart, the machine's load moves the two columns apart more than
            // the colours do. What a probe opens (File, Open's page, the wizard's) takes the choice
            // as the probe runs, and so does a child process.
            Measured plain;
            Probe uncoloured;
            if (c.uncolouredColumn) {
                setTagColoursChosen(false);
                plain = c.make(workbench, page);
                setTagColoursChosen(true);
                uncoloured = [probe = plain.ours] {
                    setTagColoursChosen(false);
                    const double value = probe();
                    setTagColoursChosen(true);
                    return value;
                };
            }
            row.rounds = measureInTurn(measured, c.rounds.least, c.rounds.most, 1000, uncoloured);
            row.uncoloured = row.rounds.uncoloured;
            row.unit = measured.unit;
            if (!measured.note.isEmpty())
                notes << QStringLiteral("%1 (%2): %3.").arg(name, pageShown, measured.note);
            for (const Measured *done : { &measured, static_cast<const Measured *>(&plain) }) {
                if (done->done)
                    done->done();
            }
            workbench.closeAll();
            for (PageWizard *wizard : workbench.frame->findChildren<PageWizard *>())
                delete wizard;
            setTagColoursChosen(true);
            rows << row;
        }
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    std::printf(
        "\nCorvane with its defaults (the tag colours on) against its baseline (the bare Qt primitive,\n"
        "unless a note below says otherwise) in one run: each side's median (least-most) over its rounds,\n"
        "the sides measured in turn; Corvane with the colours off beside. A ratio, and a time over the\n"
        "baseline, is the median of the rounds' own, each round's two figures measured moments apart.\n"
        "A ratio is held to its limit where the baseline takes over 1 ms, and a case under that to 0.1 ms\n"
        "over its baseline; a case with a limit of \"+N ms\" is held to N ms over its baseline whatever the\n"
        "baseline's size.\nQt %s, "
        "%s "
        "platform, a %dx%d screen, %d cores, the machine's load %s, %.0f s.\n\n",
        qVersion(), qPrintable(QGuiApplication::platformName()), screen->size().width(),
        screen->size().height(), QThread::idealThreadCount(), qPrintable(machineLoad()),
        double(clock.elapsed()) / 1000);
    printTable(rows);
    std::printf("\n");
    for (PageKind kind : { PageKind::ShortLines, PageKind::LongLines, PageKind::Utf8ShortLines,
             PageKind::Paragraphs, PageKind::Pictures, PageKind::Table, PageKind::LargeHtml })
        std::printf("%s.\n", qPrintable(pageLegend(kind)));
    for (const QString &note : std::as_const(notes))
        std::printf("%s\n", qPrintable(note));
    if (!workbench.dialogs.unexpected.isEmpty()) {
        std::printf("\nDialogs that no case asked for (their cases measured an error): %s\n",
            qPrintable(workbench.dialogs.unexpected.join(QLatin1String("; "))));
        return 1;
    }
    return 0;
}

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says on every window shown that it cannot pass size hints on; nothing
// else that Qt says is left out.
void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    qtHandler = qInstallMessageHandler(withoutSizeHintNotes);
    // Settings of the run's own, which the child processes share: the user's choices (tag colours,
    // the preview) do not change what is measured, and nothing is written among them.
    const bool memoryChildRun = argc > 1 && std::strcmp(argv[1], "--memory-child") == 0;
    QTemporaryDir settings;
    if (!memoryChildRun) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(settings.filePath(QStringLiteral("cache"))));
        qputenv("XDG_STATE_HOME", QFile::encodeName(settings.filePath(QStringLiteral("state"))));
        // A runtime folder, closed to others as the desktop's is, where the session has none.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(settings.path()));
    }
    // The offscreen platform on a common desktop screen, unless another platform was asked for.
    // Plain "offscreen", as the tests run, gets that screen too: its own is 800x800, whose smaller view
    // holds fewer lines to lay out, colour and paint than the table's runs had.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BENCH_SCREEN);
    // The browser engine's sandbox does not start for root; the program never turns it off itself.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    PreviewPlugin::setFolders({ QStringLiteral(BENCH_PLUGIN_FOLDER) });
    QApplication::setOrganizationName(QStringLiteral("corvane"));
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QCoreApplication::arguments();
    // A child process takes the colours its run has chosen.
    if (memoryChildRun && arguments.size() == 4)
        return memoryChild(arguments.at(2), arguments.at(3));
    // Every case runs as the user gets the program, with its defaults (the tag colours on), and again
    // with the colours off for a column of its own.
    setTagColoursChosen(true);
    return runCases(arguments.mid(1).join(QLatin1Char(' ')));
}

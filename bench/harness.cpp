#include "harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace {

std::function<void()> beforeClock;

} // namespace

void setBeforeClock(std::function<void()> work)
{
    beforeClock = std::move(work);
}

void settle()
{
    // A pass delivers the posted events (the repaint among them) and the timers that are due; a
    // zero-time timer started in one pass (the status bar's) fires in the next, and its repaint
    // in the one after.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
}

Probe timed(
    QWidget *editor, std::function<void()> prepare, std::function<void()> run, std::function<void()> restore)
{
    return [=] {
        if (QApplication::activeWindow() != editor->window())
            editor->window()->activateWindow();
        // An editor in a sub-window has it active, as the page the user types on has.
        for (QWidget *widget = editor; widget; widget = widget->parentWidget()) {
            if (auto *window = qobject_cast<QMdiSubWindow *>(widget)) {
                if (window->mdiArea() && window->mdiArea()->activeSubWindow() != window)
                    window->mdiArea()->setActiveSubWindow(window);
                break;
            }
        }
        editor->setFocus();
        if (prepare)
            prepare();
        settle();
        if (beforeClock)
            beforeClock();
        QElapsedTimer clock;
        clock.start();
        run();
        settle();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (restore)
            restore();
        settle();
        return ms;
    };
}

Rounds measureInTurn(
    const Measured &measured, int minRounds, int maxRounds, double budgetMs, const Probe &uncoloured)
{
    Rounds rounds;
    struct Side
    {
        const Probe &probe;
        std::vector<double> &values;
    };
    std::vector<Side> sides { { measured.ours, rounds.ours } };
    if (uncoloured)
        sides.push_back({ uncoloured, rounds.uncoloured });
    if (measured.bare)
        sides.push_back({ measured.bare, rounds.bare });
    // A side's first probe after another's runs about a tenth of a millisecond slower here (the
    // other window's text, layouts and pixels fill the processor's caches). On the commands that cost
    // that little it splits each side's rounds in two, and the medians fall on either: a side starts
    // with one probe of its own, not counted.
    size_t last = 0;
    const auto measure = [&](size_t side) {
        if (side != last)
            sides[side].probe();
        sides[side].values.push_back(sides[side].probe());
        last = side;
    };
    for (const Side &side : sides)
        side.probe();
    last = sides.size() - 1;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < maxRounds; ++round) {
        if (round >= minRounds && double(clock.elapsed()) > budgetMs)
            break;
        for (size_t i = 0; i < sides.size(); ++i)
            measure(round % 2 == 0 ? i : sides.size() - 1 - i);
    }
    return rounds;
}

namespace {

// The median of what op makes of each round's two figures.
double pairedMedian(
    const std::vector<double> &ours, const std::vector<double> &bare, double (*op)(double, double))
{
    std::vector<double> values;
    for (size_t i = 0; i < std::min(ours.size(), bare.size()); ++i)
        values.push_back(op(ours[i], bare[i]));
    return median(values);
}

} // namespace

double pairedRatio(const std::vector<double> &ours, const std::vector<double> &bare)
{
    return pairedMedian(ours, bare, [](double a, double b) { return b > 0 ? a / b : 0; });
}

double pairedDifference(const std::vector<double> &ours, const std::vector<double> &bare)
{
    return pairedMedian(ours, bare, [](double a, double b) { return a - b; });
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

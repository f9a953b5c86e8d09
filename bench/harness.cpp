#include "harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>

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
        editor->setFocus();
        if (prepare)
            prepare();
        settle();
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

Rounds measureInTurn(const Measured &measured, int minRounds, int maxRounds, double budgetMs)
{
    Rounds rounds;
    measured.ours();
    measured.bare();
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < maxRounds; ++round) {
        if (round >= minRounds && double(clock.elapsed()) > budgetMs)
            break;
        if (round % 2 == 0) {
            rounds.ours.push_back(measured.ours());
            rounds.bare.push_back(measured.bare());
        } else {
            rounds.bare.push_back(measured.bare());
            rounds.ours.push_back(measured.ours());
        }
    }
    return rounds;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

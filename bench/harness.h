#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// One side of a case measured once: milliseconds, or what the case's unit says.
using Probe = std::function<double()>;

// A case on one page: Corvane's side and its baseline (the bare toolkit doing the same, or Corvane
// without what the case weighs), measured in turn. A case held to a figure alone has no baseline.
struct Measured
{
    Probe ours;
    Probe bare = {};
    QString unit = QStringLiteral("ms");
    // What the table's foot says of the case, if anything.
    QString note = {};
    // Undoes what the case set up beyond the windows it opened, once it is measured.
    std::function<void()> done = {};
};

// Delivers what the last step left to do (posted events, zero-time timers, the repaint they ask
// for) until the windows have painted the frame it leads to.
void settle();

// Runs before each side's clock starts, once its preparation has settled: what an earlier round left
// to follow in a frame of its own (Corvane's status bar) is done then, so that it falls in no round's
// time.
void setBeforeClock(std::function<void()> work);

// Times a command on one side: prepare, untimed, puts the editor in the state the command starts
// from; run is timed together with the frame it leads to; restore, untimed, undoes it. The editor
// has the keyboard in its active window throughout, as the user's page has.
Probe timed(QWidget *editor, std::function<void()> prepare, std::function<void()> run,
    std::function<void()> restore = {});

// The rounds of one case, ours and the bare side's measurements in the order they were made, and
// ours with the tag colours off where that was measured too.
struct Rounds
{
    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> uncoloured;
};

// Measures the sides in turn: ours, then ours with the tag colours off (where uncoloured is given),
// then the bare side in even rounds, the other way round in odd ones, so that the machine's drift
// and the caches' warmth fall on all alike. One round is thrown away first; then at least
// minRounds, more until budgetMs has passed, at most maxRounds.
Rounds measureInTurn(
    const Measured &measured, int minRounds, int maxRounds, double budgetMs, const Probe &uncoloured = {});

double median(std::vector<double> values);

// The median of each round's own ratio of ours to bare, and of each round's difference, the two
// figures measured moments apart: a spell in which the machine runs slower (another core's memory
// traffic) falls on both figures of a round, where the two sides' medians may each fall in another.
double pairedRatio(const std::vector<double> &ours, const std::vector<double> &bare);
double pairedDifference(const std::vector<double> &ours, const std::vector<double> &bare);

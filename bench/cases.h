#pragma once

#include "harness.h"
#include "pages.h"
#include "workbench.h"

#include <vector>

// What a case is held to: ours at most ratio times the baseline's median, at most margin of the
// case's unit over the baseline's median, and below most of the unit; none where zero.
struct Limit
{
    double ratio = 0;
    double most = 0;
    double margin = 0;
};
constexpr Limit ratio(double ratio)
{
    return { ratio, 0 };
}
constexpr Limit under(double most)
{
    return { 0, most };
}
// For what a feature adds to a command measured without it: the difference, whatever the size of
// the baseline, and the whole below most.
constexpr Limit over(double margin, double most)
{
    return { 0, most, margin };
}

// One line of the table of cases.
struct Case
{
    const char *name;
    // The pages it runs on, one row each; none for a case that opens no page.
    std::vector<PageKind> pages;
    Measured (*make)(Workbench &workbench, PageKind page);
    Limit limit = ratio(1.2);
    // How many rounds: at least the first, at most the second, more while the case's time allows.
    struct
    {
        int least = 7;
        int most = 31;
    } rounds = {};
    // Whether Corvane is measured again with the tag colours off, for a column of its own: not for
    // the cases that weigh the colours themselves.
    bool uncolouredColumn = true;
};

const std::vector<Case> &cases();

// The memory case's child process: the frame with twenty copies of the page file open, Corvane's
// ("ours") or bare editors ("bare"). Prints "memory BYTES", what they hold beyond the frame alone.
int memoryChild(const QString &side, const QString &path);

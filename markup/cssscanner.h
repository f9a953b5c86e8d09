#pragma once

#include "markup/partruns.h"

#include <QStringView>

namespace Html {

// A state of the style sheet reader below uses this many bits; 0 is the top of a style sheet.
inline constexpr int CssStateBits = 9;

// Reads [from, to) of a line of a style's text as CSS, from the state the text before left, and
// returns the state it ends in: selectors, at-rules (their name as a keyword, the rest as a value),
// property names, values, strings and comments. A comment goes on over lines, and so does a rule:
// "p {" on one line, its properties on the next ones.
int scanCss(QStringView line, int from, int to, int state, PartRuns &runs);

} // namespace Html

#pragma once

#include "markup/partruns.h"

#include <QStringView>

namespace Html {

// A state of the script reader below uses this many bits; 0 is the top of a script.
inline constexpr int JsStateBits = 3;

// Reads [from, to) of a line of a script's text as JavaScript, from the state the text before left,
// and returns the state it ends in: keywords, strings, template strings, comments, numbers and
// regular expressions. A block comment and a template string go on over lines. Whether a "/" begins
// a regular expression is told from the token before it, as a script's reader tells it in most
// pages; one that does not end on its line is taken for a division.
int scanJs(QStringView line, int from, int to, int state, PartRuns &runs);

} // namespace Html

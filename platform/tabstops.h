#pragma once

// A tab goes to the next multiple of this many average character widths, on screen and on paper.
inline constexpr int TabStopCharacters = 8;

#pragma once

class QLabel;
class QString;

// Shows text in a label that says how something went, and tells screen readers it changed, also
// when it is the text the label already shows (the same answer to a second search is news too).
// The label's accessible name must be left unset: its text is what a screen reader reads.
void announce(QLabel *label, const QString &text);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A page file's lines may end in CR, LF or CR LF; in memory every line ends in '\n' alone, and CR LF
// is written again when the page is saved.
namespace LineBreaks {

// CR, LF and CR LF each become one '\n'.
QByteArray normalize(QByteArrayView bytes);
// The same for text, where the Unicode line and paragraph separators also end a line.
QString toLineFeeds(QStringView text);
// The lines of text with '\n' breaks. A break at the very end makes no further, empty line; empty
// text has no lines.
QStringList split(QStringView text);

} // namespace LineBreaks

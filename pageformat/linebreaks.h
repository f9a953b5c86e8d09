#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The line break a page's file writes between its lines: CR LF, LF or CR. A page keeps the one of
// the file it came from, so that a file comes back as it was; a new page writes CR LF.
class LineBreak
{
public:
    enum Kind { CrLf, Lf, Cr };

    constexpr LineBreak() = default;
    constexpr explicit LineBreak(Kind kind)
        : m_kind(kind)
    {
    }
    static constexpr LineBreak crLf() { return LineBreak(CrLf); }
    static constexpr LineBreak lf() { return LineBreak(Lf); }
    static constexpr LineBreak cr() { return LineBreak(Cr); }

    // The line break a file's bytes use most (on a tie CR LF, then LF); CR LF when they hold none.
    static LineBreak detect(QByteArrayView bytes);

    Kind kind() const { return m_kind; }
    // The bytes it takes in the file: two for CR LF, one for LF or CR.
    constexpr int length() const { return m_kind == CrLf ? 2 : 1; }
    // As the user sees it: "CR LF", "LF" or "CR".
    QString name() const;
    // Its characters, as the file holds them.
    QLatin1StringView characters() const;
    // Text with '\n' breaks, each written as this line break.
    QString apply(QStringView text) const;

    bool operator==(const LineBreak &) const = default;

private:
    Kind m_kind = CrLf;
};

// In memory every line ends in '\n' alone, whatever line break the file writes.
namespace LineBreaks {

// CR, LF and CR LF each become one '\n'.
QByteArray normalize(QByteArrayView bytes);
// The same for text, where the Unicode line and paragraph separators also end a line.
QString toLineFeeds(QStringView text);
// The lines of text with '\n' breaks. A break at the very end makes no further, empty line; empty
// text has no lines.
QStringList split(QStringView text);

} // namespace LineBreaks

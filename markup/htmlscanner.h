#pragma once

#include <QList>
#include <QStringView>

// Reads page text as a browser tells its parts apart: tags with their attribute names and values,
// comments, declarations, character references and plain text. It reads one line at a time from
// the state the line before left, so an editor can read a changed line again on its own. What stands
// in an attribute value, a comment, a script or a style is never taken for a tag, and the text of a
// title or a text area holds references but no tags; a style's text is read as CSS and a script's as
// JavaScript, for their parts, up to the element's end tag wherever it stands (the elements' table says which
// hold what). As in browsers, "/>" closes nothing in HTML, so "<script/>" and "<title/>" are followed by
// their text, while in SVG and MathML content "/>" closes its element and a script or style holds tags.
namespace Html {

// The parts a line is coloured by; what lies outside them is plain text.
enum class Part {
    Tag, // "<", the name, the blanks and "=" between attributes, ">"; also declarations such as <!DOCTYPE>
    AttributeName,
    AttributeValue, // with its quotes
    Comment, // "<!--" to "-->"
    Reference, // &#169; &#xA9; &copy;
    // In a style's text; its comments are Comment.
    Selector,
    Property,
    Value, // also what follows an at-rule's name, as "screen" in "@media screen"
    // In a script's text, and in a style's where said; its comments are Comment.
    Keyword, // also an at-rule's name, "@media"
    String, // with its quotes; a style's strings too
    Number,
    RegExp, // with its slashes and flags
};

inline constexpr int PartCount = int(Part::RegExp) + 1;

// How a tag ended.
struct TagClose
{
    bool slash = false; // with "/>"
    // The tag stands in SVG or MathML content (an <svg> or <math> tag counts), where "/>" closes the
    // element; in HTML it closes nothing.
    bool foreign = false;
};

// Receives what scanLine finds: the parts in the order they stand in the line, and the tags in theirs.
class ScanHandler
{
public:
    virtual ~ScanHandler() = default;

    // A run of the line that is one part. Runs never overlap, and neighbouring runs of one part come
    // as one.
    virtual void part(Part part, int start, int length);
    // "<name" of a start tag, or "</name" of an end tag, at start; name as written.
    virtual void startTag(QStringView name, int start);
    virtual void endTag(QStringView name, int start);
    // The ">" of the tag last begun, on this line or a later one.
    virtual void tagClosed(TagClose close);
};

// A state is a number >= 0 below 1 << StateBits, so that an editor can keep flags of its own beside it.
inline constexpr int StateBits = 25;

// The state at the top of a page.
inline constexpr int PageStart = 0;

// Reads one line (without its line break) from the state the line before ended in, and returns the
// state it ends in.
int scanLine(QStringView line, int state, ScanHandler &handler);

// A place in a line where reading can start again as if read from the line's start: in plain text,
// with the state reached there. What the reading found there depends on the line up to and with the
// character at at, and on nothing after it.
struct ResumePoint
{
    int at = 0;
    int state = PageStart;
    bool operator==(const ResumePoint &) const = default;
};

// How the rest of a line read before goes on from places it shares with the line now: resume points
// in order (at their places now) and the state the line ended in.
struct KnownEnd
{
    QList<ResumePoint> points;
    int end = PageStart;
};

// The state scanLine returns, without finding the parts on the way: for a line that is not coloured,
// whose state the next line starts from. Read from resume (the line's start by default), it notes into
// points (when given) a resume point at least every ResumeSpacing characters. Once the reading reaches
// one of known's points in its state, the rest goes on as known says, and is not read.
inline constexpr int ResumeSpacing = 256;
int scanState(QStringView line, int state, ResumePoint resume = { -1, PageStart },
    QList<ResumePoint> *points = nullptr, const KnownEnd *known = nullptr);

} // namespace Html

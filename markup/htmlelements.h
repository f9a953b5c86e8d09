#pragma once

#include <QStringView>

#include <span>
#include <string_view>

// The elements of HTML as the HTML standard names them, with what a reader of pages needs to know of
// each: whether it has an end tag, whether a page may leave its end tag out, what its text holds,
// whether its start tag ends an open paragraph, and its attributes. Obsolete elements that browsers
// still read in their own way (<frame>, <center>, <xmp>, ...) are here too, marked so. This table is
// the one place these facts live: the scanner, the tag check and tag completion read them here.
namespace HtmlElements {

// What the text between an element's tags is, as browsers read it.
enum class Text {
    Markup, // tags, references and text
    Raw, // text only, up to its own end tag: <script>, <style>, <iframe>, ...
    Escapable, // text and references, no tags: <title>, <textarea>
    ToTheEnd, // text only, to the end of the page: <plaintext>
};

struct Element
{
    std::string_view name; // in lower case
    bool isVoid = false; // has no end tag: <br>, <img>, <frame>, ...
    bool endTagOptional = false; // a page may leave its end tag out: <p>, <li>, <td>, ...
    Text text = Text::Markup;
    bool endsParagraph = false; // its start tag closes an open <p>, as a block does
    bool obsolete = false;
    bool foreign = false; // <svg> and <math>: what they hold is SVG or MathML, not HTML
    // Its start tag in SVG or MathML content ends that content: browsers take it for HTML, as in
    // <svg><p>, where the SVG was never closed.
    bool endsForeign = false;
    std::string_view attributes; // its own attributes, blank-separated, beside the global ones
};

// Every element, in the order of their names.
std::span<const Element> all();

// The element of a name in any letter case, or nullptr for a name HTML does not know.
const Element *find(QStringView name);

// The attributes every element takes, blank-separated; the event handlers ("onclick", ...) among them.
std::string_view globalAttributes();

} // namespace HtmlElements

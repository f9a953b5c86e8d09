/*
 * Holds a table of HTML's elements, built and checked while compiling, and looks names up in it.
 * row() turns added flags into an Element, and FirstLetters, worked out from the finished table,
 * gives the range of rows for each first letter. find() lowers a name, picks its range and
 * compares the rows there. Nothing changes at run time, so the pointers and views handed out stay
 * good for the whole program, and a row's place can serve as a number for its element.
 */
#include "markup/htmlelements.h"

#include <QLatin1String>

#include <algorithm>
#include <array>

namespace HtmlElements {

namespace {

// What a row says of its element, added together.
constexpr unsigned Void = 1; // no end tag
// Each flag is a bit of its own, so a row can join them with | and row() can test each apart from
// the others.
constexpr unsigned Optional = 2; // end tag may be left out
constexpr unsigned Block = 4; // start tag ends an open paragraph
constexpr unsigned Obsolete = 8;
constexpr unsigned Foreign = 16;
constexpr unsigned Html = 32; // ends SVG or MathML content

// The values fill Element in the order its members are declared, with text between the flags.
// Several neighbours are bools, so a changed order there would still compile and mix up their
// meanings. For "hr" the flags are 1 + 4 + 32 = 37, which sets isVoid, endsParagraph and
// endsForeign and leaves the other flags false.
constexpr Element row(
    std::string_view name, unsigned flags, std::string_view attributes = {}, Text text = Text::Markup)
{
    return { name, (flags & Void) != 0, (flags & Optional) != 0, text, (flags & Block) != 0,
        (flags & Obsolete) != 0, (flags & Foreign) != 0, (flags & Html) != 0, attributes };
}

// A new row goes in by the byte order of its name, where digits come before letters: "h6" stands
// before "head". Names are in lower case because find() lowers what it is given before comparing.
// Where an attribute list goes on over several literals, each but the last needs its closing
// blank, or two names run together.
constexpr Element Elements[] = {
    row("a", 0, "href target download ping rel hreflang type referrerpolicy"),
    row("abbr", 0),
    row("acronym", Obsolete),
    row("address", Block),
    row("applet", Obsolete),
    row("area", Void, "alt coords shape href target download ping rel referrerpolicy"),
    row("article", Block),
    row("aside", Block),
    row("audio", 0, "src crossorigin preload autoplay loop muted controls"),
    row("b", Html),
    row("base", Void, "href target"),
    row("basefont", Void | Obsolete),
    row("bdi", 0),
    row("bdo", 0),
    row("bgsound", Void | Obsolete),
    row("big", Obsolete | Html),
    row("blink", Obsolete),
    row("blockquote", Block | Html, "cite"),
    row("body", Optional | Html,
        "onafterprint onbeforeprint onbeforeunload onhashchange onlanguagechange onmessage onmessageerror "
        "onoffline ononline onpagehide onpagereveal onpageshow onpageswap onpopstate onrejectionhandled "
        "onstorage onunhandledrejection onunload"),
    row("br", Void | Html),
    row("button", 0,
        "disabled form formaction formenctype formmethod formnovalidate formtarget name popovertarget "
        "popovertargetaction type value"),
    row("canvas", 0, "width height"),
    row("caption", Optional),
    row("center", Block | Obsolete | Html),
    row("cite", 0),
    row("code", Html),
    row("col", Void, "span"),
    row("colgroup", Optional, "span"),
    row("data", 0, "value"),
    row("datalist", 0),
    row("dd", Optional | Block | Html),
    row("del", 0, "cite datetime"),
    row("details", Block, "name open"),
    row("dfn", 0),
    row("dialog", Block, "open"),
    row("dir", Block | Obsolete),
    row("div", Block | Html),
    row("dl", Block | Html),
    row("dt", Optional | Block | Html),
    row("em", Html),
    row("embed", Void | Html, "src type width height"),
    row("fieldset", Block, "disabled form name"),
    row("figcaption", Block),
    row("figure", Block),
    row("font", Obsolete),
    row("footer", Block),
    row("form", Block, "accept-charset action autocomplete enctype method name novalidate rel target"),
    row("frame", Void | Obsolete),
    row("frameset", Obsolete),
    row("h1", Block | Html),
    row("h2", Block | Html),
    row("h3", Block | Html),
    row("h4", Block | Html),
    row("h5", Block | Html),
    row("h6", Block | Html),
    row("head", Optional | Html),
    row("header", Block),
    row("hgroup", Block),
    row("hr", Void | Block | Html),
    row("html", Optional),
    row("i", Html),
    row("iframe", 0, "src srcdoc name sandbox allow allowfullscreen width height referrerpolicy loading",
        Text::Raw),
    row("img", Void | Html,
        "alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding loading "
        "fetchpriority"),
    row("input", Void,
        "accept alpha alt autocomplete checked colorspace dirname disabled form formaction formenctype "
        "formmethod formnovalidate formtarget height list max maxlength min minlength multiple name "
        "pattern placeholder popovertarget popovertargetaction readonly required size src step type "
        "value width"),
    row("ins", 0, "cite datetime"),
    row("kbd", 0),
    row("keygen", Void | Obsolete),
    row("label", 0, "for"),
    row("legend", 0),
    row("li", Optional | Block | Html, "value"),
    row("link", Void,
        "href crossorigin rel as media hreflang type sizes imagesrcset imagesizes referrerpolicy "
        "integrity blocking color disabled fetchpriority"),
    row("listing", Block | Obsolete | Html),
    row("main", Block),
    row("map", 0, "name"),
    row("mark", 0),
    row("marquee", Obsolete),
    row("math", Foreign),
    row("menu", Block | Html),
    row("meta", Void | Html, "name http-equiv content charset media"),
    row("meter", 0, "value min max low high optimum"),
    row("nav", Block),
    row("nobr", Obsolete | Html),
    row("noembed", Obsolete, {}, Text::Raw),
    row("noframes", Obsolete, {}, Text::Raw),
    row("noscript", 0),
    row("object", 0, "data type name form width height"),
    row("ol", Block | Html, "reversed start type"),
    row("optgroup", Optional, "disabled label"),
    row("option", Optional, "disabled label selected value"),
    row("output", 0, "for form name"),
    row("p", Optional | Block | Html),
    row("param", Void | Obsolete, "name value"),
    row("picture", 0),
    row("plaintext", Block | Obsolete, {}, Text::ToTheEnd),
    row("pre", Block | Html),
    row("progress", 0, "value max"),
    row("q", 0, "cite"),
    row("rb", Optional | Obsolete),
    row("rp", Optional),
    row("rt", Optional),
    row("rtc", Optional | Obsolete),
    row("ruby", Html),
    row("s", Html),
    row("samp", 0),
    row("script", 0,
        "src type nomodule async defer crossorigin integrity referrerpolicy blocking fetchpriority",
        Text::Raw),
    row("search", Block),
    row("section", Block),
    row("select", 0, "autocomplete disabled form multiple name required size"),
    row("slot", 0, "name"),
    row("small", Html),
    row("source", Void, "type media src srcset sizes width height"),
    row("span", Html),
    row("strike", Obsolete | Html),
    row("strong", Html),
    row("style", 0, "media blocking", Text::Raw),
    row("sub", Html),
    row("summary", Block),
    row("sup", Html),
    row("svg", Foreign),
    // A table ends an open paragraph too, but only in a page with a standard doctype: the tag check
    // decides that.
    row("table", Html),
    row("tbody", Optional),
    row("td", Optional, "colspan rowspan headers"),
    row("template", 0, "shadowrootmode shadowrootdelegatesfocus shadowrootclonable shadowrootserializable"),
    row("textarea", 0,
        "autocomplete cols dirname disabled form maxlength minlength name placeholder readonly required "
        "rows wrap",
        Text::Escapable),
    row("tfoot", Optional),
    row("th", Optional, "colspan rowspan headers scope abbr"),
    row("thead", Optional),
    row("time", 0, "datetime"),
    row("title", 0, {}, Text::Escapable),
    row("tr", Optional),
    row("track", Void, "default kind label src srclang"),
    row("tt", Obsolete | Html),
    row("u", Html),
    row("ul", Block | Html),
    row("var", Html),
    row("video", 0, "src crossorigin poster preload autoplay playsinline loop muted controls width height"),
    row("wbr", Void),
    row("xmp", Block | Obsolete, {}, Text::Raw),
};

// FirstLetters keeps just one range for each letter, so the names of a letter must stand side by
// side, which the sorting ensures. A name entered twice would pass this test, and find() would
// return the first of the two rows.
static_assert(std::is_sorted(std::begin(Elements), std::end(Elements),
                  [](const Element &a, const Element &b) { return a.name < b.name; }),
    "find() looks names up by halving");
// The scanner keeps an element's place in its state in eight bits.
static_assert(std::size(Elements) < 255);

// Where the names of each first letter begin and end in the table: a name is looked up among the
// few of its letter.
constexpr std::array<std::pair<int, int>, 26> FirstLetters = [] {
    // A letter that begins no name keeps the pair 0, 0, an empty range.
    std::array<std::pair<int, int>, 26> letters {};
    // Going backwards, the first row met for a letter is its last one and sets the end; each row
    // then moves the start down. The names with "a" fill places 0 to 8: "audio" sets the end to 9,
    // and "a" leaves the start at 0, giving 0, 9.
    for (int i = int(std::size(Elements)) - 1; i >= 0; --i) {
        // A name that does not begin with a lower case letter gives an index outside the array.
        // at() then throws, which in a constant expression stops the compiling.
        auto &[from, to] = letters.at(size_t(Elements[i].name[0] - 'a'));
        // 0 can mean "not set yet" because a real end is one past a row's place, so at least 1.
        if (to == 0)
            to = i + 1;
        from = i;
    }
    return letters;
}();

// The literals are joined as they stand, so the blank at the end of each line is what parts its
// last name from the next line's first. Handlers such as "onhashchange", which only the body takes
// here, are in its own row.
constexpr std::string_view GlobalAttributes
    = "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable enterkeyhint "
      "hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang nonce popover slot "
      "spellcheck style tabindex title translate writingsuggestions "
      "onabort onauxclick onbeforeinput onbeforematch onbeforetoggle onblur oncancel oncanplay "
      "oncanplaythrough onchange onclick onclose oncontextlost oncontextmenu oncontextrestored oncopy "
      "oncuechange oncut ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop "
      "ondurationchange onemptied onended onerror onfocus onformdata oninput oninvalid onkeydown "
      "onkeypress onkeyup onload onloadeddata onloadedmetadata onloadstart onmousedown onmouseenter "
      "onmouseleave onmousemove onmouseout onmouseover onmouseup onpaste onpause onplay onplaying "
      "onprogress onratechange onreset onresize onscroll onscrollend onsecuritypolicyviolation onseeked "
      "onseeking onselect onslotchange onstalled onsubmit onsuspend ontimeupdate ontoggle onvolumechange "
      "onwaiting onwheel";

} // namespace

// The span covers the same array find() points into. The scanner relies on that: it subtracts the
// start of this span from a found element to get its place, and later indexes the span with it.
std::span<const Element> all()
{
    return Elements;
}

// The result points into the table, so it needs no freeing and two lookups of one element give the
// same pointer. "BR" becomes "br", whose letter has the range 9 to 21, and is found at place 19.
const Element *find(QStringView name)
{
    // Every name the table holds fits; a longer one is none of them. Names are looked up for every
    // tag the colours and the tag check read, so the name is lowered once and compared as bytes.
    constexpr qsizetype Longest = 16;
    // A longer name added to the table fails here, rather than being turned away by the length
    // test below on every lookup.
    static_assert(std::all_of(std::begin(Elements), std::end(Elements),
        [](const Element &element) { return element.name.size() <= Longest; }));
    // This has to come before the copying: it keeps the loop inside the buffer, and makes sure
    // that there is a first character to pick the range by.
    if (name.isEmpty() || name.size() > Longest)
        return nullptr;
    // Not filled beforehand and not ended by a zero: the key made from it below takes only the
    // bytes the loop has written.
    char lowered[Longest];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Browsers lower only ASCII letters in a tag's name; case folding would take the Kelvin sign
        // for k.
        if (c > 0x7F)
            return nullptr;
        // Digits and signs go through as they are. "H1" needs that to become "h1", while a name
        // such as "my-tag" just matches no row.
        lowered[i] = c >= u'A' && c <= u'Z' ? char(c - u'A' + u'a') : char(c);
    }
    const std::string_view key(lowered, size_t(name.size()));
    // Only a to z have a place in FirstLetters. A name beginning with a digit would otherwise
    // index outside it and make at() throw, where callers expect nullptr.
    if (key[0] < 'a' || key[0] > 'z')
        return nullptr;
    const auto [from, to] = FirstLetters.at(size_t(key[0] - 'a'));
    // For a letter without rows, such as "j", both ends are 0 and the loop does not run. The whole
    // name must match, so the start of one, as "bod", finds nothing.
    for (const Element *at = std::begin(Elements) + from; at != std::begin(Elements) + to; ++at) {
        if (at->name == key)
            return at;
    }
    return nullptr;
}

// One text rather than a list: a caller that wants single names has to split it at the blanks, as
// with an element's own attributes.
std::string_view globalAttributes()
{
    return GlobalAttributes;
}

} // namespace HtmlElements

#pragma once

#include <QStringView>

// What a page's doctype tells a browser about how to read it.
namespace Doctype {

// True when browsers read the page by today's rules (with a doctype such as <!DOCTYPE html>, or one
// of HTML 4.01 Strict or XHTML), false in the quirks mode of old pages: no doctype, or one of the old
// ones the HTML standard lists. Where the page is read differently (a <table> ends an open paragraph
// only by today's rules), the tag check follows.
bool standardsMode(QStringView page);

} // namespace Doctype

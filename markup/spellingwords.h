#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Which words of a page a spelling check reads: those of the text between tags, and of the alt and
// title attributes' values, which a reader sees too. Tag names, other attribute values, character
// references, comments, declarations and the text of scripts and styles are code, never checked.
namespace Html {

// A word to check: where it stands in its line.
struct Word
{
    int start = 0;
    int length = 0;
    bool operator==(const Word &) const = default;
};

// Where the reading stands at a line break; a page begins with the default.
struct SpellingState
{
    int scan = 0; // the scanner's state (PageStart)
    QString code; // "script" or "style" while in that element's text
    bool readValue = false; // in an attribute value that is read (alt, title)
    bool operator==(const SpellingState &) const = default;
};

// The words of one line (without its line break) to check, in order; state goes in as the line
// before left it and comes out as this one leaves it. Words joined to digits, to a reference or to
// a dot, "@" or "/" that runs on (file names, addresses, version numbers) are left alone.
QList<Word> spellingWords(QStringView line, SpellingState &state);

// The language the page says it is in: the lang attribute of its <html> tag ("en-GB"), or empty.
QString pageLanguage(QStringView page);

} // namespace Html

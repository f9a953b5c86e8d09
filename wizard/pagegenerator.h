#pragma once

#include "wizard/importedtext.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the page wizard holds when OK is pressed, as plain values.
struct PageInputs
{
    QString title;
    QString description;
    QString keywords;
    QString header;
    QString author;
    QString email;
    // The colour button checked, if any: the dialog lets at most one be.
    enum class Colour { None, Black, Blue, Red, White, Yellow };
    Colour colour = Colour::None;
    // Full path of the picked image; empty: no image.
    QString imageName;
    // Name of the accepted text file; empty: nothing to import.
    QString importName;
    // The accepted text file as read when OK is pressed (ImportedText::read), or what stopped the
    // reading; used only when importName is set.
    ImportedText imported;
};

namespace PageGenerator {

using LineSink = std::function<void(const QString &line)>;

// Hands the page's lines to add, one by one and in order. Whatever add throws, or what stopped
// reading the imported file (a file too big among them), ends the page there: the lines handed
// over before it stay where add put them.
void generate(const PageInputs &inputs, const LineSink &add);

// The whole page as a list.
QStringList lines(const PageInputs &inputs);

} // namespace PageGenerator

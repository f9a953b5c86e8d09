#pragma once

#include <QString>

// The file name part of a path: what follows the last backslash, colon or slash, or the whole
// path when it has none.
QString ExtractFileName(const QString &path);

// Lowers the letters A to Z and nothing else.
QString LowerCase(const QString &text);

#pragma once

#include "pageformat/pagefile.h"

#include <QString>

class QWidget;

// Measures the file; one above the limits' file size is refused with a new file-too-big dialog
// owned by owner, saying the limit, shown without waiting. Returns whether the file was accepted.
// Errors are thrown.
bool SizeTest(QWidget *owner, const QString &path, PageFile::Limits limits);

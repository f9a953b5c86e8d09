#pragma once

#include <QString>

class QWidget;

// Measures the file; one above the size limit is refused with a new file-too-big dialog owned by
// owner, shown without waiting. Returns whether the file was accepted. Errors are thrown.
bool SizeTest(QWidget *owner, const QString &path);

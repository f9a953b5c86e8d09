/*
 * Lets a file of exactly the limit's size through; a larger one is refused.
 */
#include "document/sizetest.h"

#include "document/pagetoobigbox.h"

bool SizeTest(QWidget *owner, const QString &path, PageFile::Limits limits)
{
    if (PageFile::measure(path) <= limits.fileSize)
        return true;
    (new PageTooBigBox(owner, limits))->show();
    return false;
}

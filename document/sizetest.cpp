#include "document/sizetest.h"

#include "document/pagetoobigbox.h"
#include "pageformat/pagefile.h"

bool SizeTest(QWidget *owner, const QString &path)
{
    if (PageFile::measure(path) <= PageFile::SizeLimit)
        return true;
    auto *dialog = new PageTooBigBox(owner);
    dialog->show();
    return false;
}

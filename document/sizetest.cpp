#include "document/sizetest.h"

#include "document/terror32kb.h"
#include "pageformat/pagefile.h"

bool SizeTest(QWidget *owner, const QString &path)
{
    if (PageFile::measure(path) <= PageFile::SizeLimit)
        return true;
    auto *dialog = new TError32kb(owner);
    dialog->show();
    return false;
}

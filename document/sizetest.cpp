#include "document/sizetest.h"

#include "document/pagetoobigbox.h"

bool SizeTest(QWidget *owner, const QString &path, PageFile::Limits limits)
{
    if (PageFile::measure(path) <= limits.fileSize)
        return true;
    auto *dialog = new PageTooBigBox(owner);
    dialog->messageLabel->setText(limits.tooBigMessage());
    dialog->show();
    return false;
}

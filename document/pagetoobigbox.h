#pragma once

#include "pageformat/pagefile.h"
#include "platform/fixeddialog.h"
#include "ui_PageTooBigBox.h"

// The file-too-big box, "File to big": shown without blocking, owned by the window whose file failed
// the size test; closing it only hides it.
class PageTooBigBox : public FixedDialog, public Ui_PageTooBigBox
{
    Q_OBJECT

public:
    // Saying the file size the limits let in.
    PageTooBigBox(QWidget *owner, PageFile::Limits limits);

    void hideBox();
};

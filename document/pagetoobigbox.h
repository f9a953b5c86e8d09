#pragma once

#include "platform/fixeddialog.h"
#include "ui_PageTooBigBox.h"

// The file-too-big box, "File to big": shown without blocking, owned by the window whose file failed
// the size test; closing it only hides it.
class PageTooBigBox : public FixedDialog, public Ui_PageTooBigBox
{
    Q_OBJECT

public:
    explicit PageTooBigBox(QWidget *owner);

    void hideBox();
};

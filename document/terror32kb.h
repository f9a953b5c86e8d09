#pragma once

#include "platform/fixeddialog.h"
#include "ui_TError32kb.h"

// The file-too-big box, "File to big": shown without blocking, owned by the window whose file failed
// the size test; closing it only hides it.
class TError32kb : public FixedDialog, public Ui_TError32kb
{
    Q_OBJECT

public:
    explicit TError32kb(QWidget *owner);

    void OKBtnClick();
};

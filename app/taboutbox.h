#pragma once

#include "platform/fixeddialog.h"
#include "ui_TAboutBox.h"

// The About box: modeless, topmost, centred on the screen each time it shows; OK only hides it.
class TAboutBox : public FixedDialog, public Ui_TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner);

    void OKButtonClick();
};

#pragma once

#include "platform/fixeddialog.h"
#include "ui_AboutBox.h"

// The About box: modeless, topmost, centred on the screen each time it shows; OK only hides it.
class AboutBox : public FixedDialog, public Ui_AboutBox
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *owner);

    void hideBox();
};

#pragma once

#include "ui_TAboutBox.h"

#include <QDialog>

// The About box: modeless, topmost, centred on the screen each time it shows; OK only hides it.
class TAboutBox : public QDialog, public Ui_TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner);

    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
};

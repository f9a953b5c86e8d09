#pragma once

#include "ui_TError32kb.h"

#include <QDialog>

// "File to big": shown without blocking when a file fails the size test; closing only hides it.
class TError32kb : public QDialog, public Ui_TError32kb
{
    Q_OBJECT

public:
    explicit TError32kb(QWidget *owner);

    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

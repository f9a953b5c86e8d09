#pragma once

#include "platform/dialogs.h"
#include "platform/mdi.h"
#include "ui_Thoofd.h"

// The main frame: speed bar, menu bar and the client area that holds the document windows.
class Thoofd : public MdiForm, public Ui_Thoofd
{
    Q_OBJECT

public:
    explicit Thoofd(QWidget *parent = nullptr);

    void Nieuw1Click();
    void Openen1Click();
    void Afsluiten1Click();
    void Vertical1Click();
    void Horizontal1Click();
    void Help1Click();
    void About1Click();
    void SpeedButton4Click();

    OpenDialog OpenFileDialoog { this };
};

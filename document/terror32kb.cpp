/*
 * Fills the box from its form and routes the OK button's click to close().
 */
#include "document/terror32kb.h"

#include "platform/application.h"

TError32kb::TError32kb(QWidget *owner)
    : FixedDialog(owner)
{
    setupUi(this);
    setOkButton(OKBtn);
    connect(OKBtn, &QPushButton::clicked, this, guarded([this] { OKBtnClick(); }));
}

void TError32kb::OKBtnClick()
{
    close();
}

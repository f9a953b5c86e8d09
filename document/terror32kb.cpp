#include "document/terror32kb.h"

#include "platform/application.h"

#include <QScreen>
#include <QStyle>

TError32kb::TError32kb(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    // A fixed dialog border: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(OKBtn, &QPushButton::clicked, this, guarded([this] { OKBtnClick(); }));
}

void TError32kb::OKBtnClick()
{
    close();
}

void TError32kb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    OKBtn->setFocus();
}

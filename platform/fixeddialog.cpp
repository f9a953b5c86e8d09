/*
 * Window flags are fixed at construction, while position and focus are set again at each show.
 */
#include "platform/fixeddialog.h"

#include <QPushButton>
#include <QScreen>
#include <QStyle>

FixedDialog::FixedDialog(QWidget *owner, Stacking stacking)
    : QDialog(owner)
{
    // CustomizeWindowHint drops the default title bar hints, so title and close button must be
    // named.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint
        | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (stacking == StaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void FixedDialog::setOkButton(QPushButton *ok)
{
    m_ok = ok;
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
}

void FixedDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centre minus half the box gives its top-left: 959 - 149 = 810 for 300 pixels on 1920.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    if (m_ok)
        m_ok->setFocus();
}

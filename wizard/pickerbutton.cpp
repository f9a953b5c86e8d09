#include "wizard/pickerbutton.h"

#include <QFocusEvent>
#include <QMouseEvent>

PickerButton::PickerButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &PickerButton::onClicked);
}

void PickerButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        m_focusedByPress = true;
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        // Activation, a closing popup or dialog, or the program moving the focus.
        return;
    }
    // Run once the focus change (and the press that caused it) has been delivered: a modal picker
    // must not open in the middle of Qt's focus handling.
    QMetaObject::invokeMethod(this, &PickerButton::runPicker, Qt::QueuedConnection);
}

void PickerButton::mousePressEvent(QMouseEvent *event)
{
    m_swallowClick = m_focusedByPress;
    m_focusedByPress = false;
    QPushButton::mousePressEvent(event);
}

void PickerButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    m_swallowClick = false;
}

void PickerButton::onClicked()
{
    if (m_swallowClick)
        return;
    runPicker();
}

void PickerButton::runPicker()
{
    emit picked();
    // A modal picker swallows the release of the press that opened it: do not leave the button
    // held down, nor waiting to count that gesture's click.
    setDown(false);
    m_swallowClick = false;
    m_focusedByPress = false;
}

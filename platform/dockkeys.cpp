#include "platform/dockkeys.h"

#include <QKeyEvent>
#include <QWidget>

void DockKeys::keepOwnKeys(QWidget *dock)
{
    // A key the widget with the keys does not claim for itself travels up to its parents, the dock
    // among them, before the frame's shortcuts see it.
    dock->installEventFilter(new DockKeys(dock));
}

bool DockKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool moving = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (moving)
                key->accept();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            if (modifiers == Qt::NoModifier)
                key->accept();
            break;
        default:
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
                key->accept();
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

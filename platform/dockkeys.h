#pragma once

#include <QObject>

class QWidget;

// Keeps a dock's own keys its own while the keys are in it: copying its selection, selecting all,
// moving with the arrows and pages, Enter and Esc. Every other key goes on to the frame's
// shortcuts, so a command key acts on the active page wherever the keys are in the frame.
class DockKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the keys that reach dock and the widgets inside it; owned by dock.
    static void keepOwnKeys(QWidget *dock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#pragma once

#include <QObject>

class MainFrame;
class QWidget;

// Where the keys go among the main frame's parts. F6 and Shift+F6 move them around the parts in
// turn (the active page, the preview, the tag check list, the speed bar), skipping those not
// shown; once the last page closes they go to the speed bar's first button, so that they are
// always somewhere.
class FrameFocus : public QObject
{
    Q_OBJECT

public:
    explicit FrameFocus(MainFrame *frame);

    // Gives the keys to the next part (backward: the one before), from the part that has them.
    void moveToNextPart(bool backward);

private:
    // The parts shown now, in F6's order; what takes the keys in each.
    QList<QWidget *> parts() const;
    void afterPageChange();

    MainFrame *m_frame;
};

#pragma once

#include <QDialog>

class QPushButton;

// A small box with a fixed dialog border (a title and a close box, nothing to minimise or
// maximise), shown without blocking, centred on the screen each time it shows with the focus on its
// OK button; OK, like the close box, only hides it.
class FixedDialog : public QDialog
{
    Q_OBJECT

public:
    enum Stacking { Normal, StaysOnTop };

    explicit FixedDialog(QWidget *owner, Stacking stacking = Normal);

protected:
    // Call once the form is set up: the button gets its picture, and the focus when the box shows.
    void setOkButton(QPushButton *ok);
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_ok = nullptr;
};

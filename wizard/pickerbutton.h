#pragma once

#include <QPushButton>

// A button whose handler runs both on a click and when the user moves the focus onto it from
// another control (Tab, Shift+Tab, a mouse press). Focus that comes back to it because a dialog
// closed or the window was activated again does not count. A mouse press that focuses the button
// opens its handler once: the click that ends the same gesture is not counted again.
class PickerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PickerButton(QWidget *parent = nullptr);

signals:
    // Clicked, or entered from another control.
    void picked();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void runPicker();
    void onClicked();

    // The focus came with a mouse press whose click must not count again.
    bool m_focusedByPress = false;
    bool m_swallowClick = false;
};

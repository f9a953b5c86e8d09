#pragma once

#include <QAction>
#include <QApplication>

#include <exception>
#include <utility>

// The application object: its title and the default error report. An error thrown out of any
// command ends that command and shows a box captioned with the title; the application goes on.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    static QString title();
    static void setTitle(const QString &title);

    // Shows the error box for the exception; call it outside the failing handler's frame.
    static void showException(std::exception_ptr error);

    // Backstop for errors that reach the event loop without passing a guarded handler.
    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;
};

// Runs a piece of work and reports what it throws; false when it failed.
template <typename Work> bool runGuarded(Work &&work)
{
    std::exception_ptr error;
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Application::showException(error);
    return !error;
}

// Wraps a command handler so that whatever it throws ends only that command and is reported
// once, after the handler has unwound. Every handler is connected through it: throwing through
// Qt's signal machinery is not allowed.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)]() { runGuarded(handler); };
}

// Binds a window's handler to the signal of one of its components, guarded.
template <typename Sender, typename Signal, typename Window>
void bindHandler(Sender *sender, Signal signal, Window *window, void (Window::*handler)())
{
    QObject::connect(sender, signal, window, guarded([window, handler] { (window->*handler)(); }));
}

// The same for a menu item, the most common component.
template <typename Window> void bindHandler(QAction *item, Window *window, void (Window::*handler)())
{
    bindHandler(item, &QAction::triggered, window, handler);
}

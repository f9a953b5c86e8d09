/*
 * Keeps the program running when a handler throws, and lets open frames refuse a request to quit.
 * notify() catches what escapes event delivery and hands it to showException(), which words it
 * through messageOf() and shows it under the shared title.
 */
#include "platform/application.h"

#include "pageformat/error.h"
#include "platform/dialogs.h"
#include "platform/mdi.h"

namespace {

QString &titleStorage()
{
    static QString title;
    return title;
}

// The error must not be null. bad_alloc derives from std::exception, so its own catch has to stand
// before the general one.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QString Application::title()
{
    return titleStorage();
}

void Application::setTitle(const QString &title)
{
    titleStorage() = title;
}

void Application::showException(std::exception_ptr error)
{
    MessageRequest request;
    request.title = title();
    request.text = messageOf(error) + QLatin1Char('.');
    request.icon = QMessageBox::Critical;
    request.buttons = { { QStringLiteral("OK"), QMessageBox::Ok } };
    request.escapeAnswer = QMessageBox::Ok;
    request.parent = QApplication::activeWindow();
    request.exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr error;
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        // Only kept here: the box may run an event loop of its own, so it opens after the catch
        // block has ended. The result stays false.
        error = std::current_exception();
    }
    if (error)
        showException(error);
    return result;
}

bool Application::event(QEvent *event)
{
    // Asked to quit, as when the desktop session ends: the frame closes first, and a frame the user
    // keeps open keeps the program running.
    if (event->type() == QEvent::Quit) {
        const QWidgetList windows = topLevelWidgets();
        for (QWidget *window : windows) {
            auto *frame = qobject_cast<MdiFrame *>(window);
            // The first frame that refuses ends the loop, so later ones are not asked. Hidden
            // frames are skipped.
            if (frame && frame->isVisible() && !frame->closeAsTheApplicationQuits()) {
                event->ignore();
                return true;
            }
        }
    }
    return QApplication::event(event);
}

// The screen bench's bare Qt editor: the bare frame with one bare QPlainTextEdit in a sub-window, of
// the page memo's font, frame, line wrap and scroll bars and a page window's size (three quarters of
// the client area, once the frame has its size), holding a page of the bench's.
// Usage: bench_screen_bare PAGE ROOM, PAGE a page's number in PageKind.
#include "../bareframe.h"
#include "../pages.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

namespace {

// Keeps a sub-window at three quarters of its client area while the frame takes its size, as Corvane
// makes a page window named on its command line once its frame has settled.
class ThreeQuarters : public QObject
{
public:
    explicit ThreeQuarters(QMdiSubWindow *window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_window->resize(static_cast<QWidget *>(watched)->size() * 3 / 4);
        return false;
    }

private:
    QMdiSubWindow *m_window;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    BareFrame frame;
    frame.showMaximized();
    auto *editor = new QPlainTextEdit;
    editor->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setPlainText(pageText(PageKind(arguments.at(1).toInt()), arguments.at(2).toInt()));
    QMdiSubWindow *window = frame.area->addSubWindow(editor);
    window->resize(frame.area->viewport()->size() * 3 / 4);
    frame.area->viewport()->installEventFilter(new ThreeQuarters(window));
    window->show();
    editor->setFocus();
    return app.exec();
}

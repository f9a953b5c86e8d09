// The screen bench's bare Qt editor: the bare frame with one bare QPlainTextEdit in a sub-window, of
// the page memo's font, frame, line wrap and scroll bars and a page window's size, holding a page of
// the bench's. Usage: bench_screen_bare PAGE ROOM, PAGE a page's number in PageKind.
#include "../bareframe.h"
#include "../pages.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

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
    window->show();
    editor->setFocus();
    return app.exec();
}

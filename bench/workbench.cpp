#include "workbench.h"

#include "app/mainframe.h"
#include "app/pagestatus.h"
#include "document/pagewindow.h"
#include "harness.h"
#include "platform/printer.h"
#include "platform/tagcolours.h"

#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTextDocument>

namespace {

void deliverDeferredDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

BenchDialogs::BenchDialogs()
    : m_previous(DialogHandler::install(this))
{
}

BenchDialogs::~BenchDialogs()
{
    DialogHandler::install(m_previous);
}

void BenchDialogs::exec(ModalDialog &dialog)
{
    if (auto *request = dynamic_cast<FileDialogRequest *>(&dialog)) {
        request->chosen = file;
        return;
    }
    if (auto *request = dynamic_cast<PrinterRequest *>(&dialog)) {
        request->accepted = true;
        return;
    }
    const auto *message = dynamic_cast<MessageRequest *>(&dialog);
    unexpected << (message ? message->text : dialog.description());
}

Workbench::Workbench()
{
    frame = new MainFrame;
    // The status bar follows a change in a frame of its own, a moment later: that frame is measured
    // as a case of its own, not in the next round of another.
    // So are the tag colours of lines out of sight that a round left to colour while idle.
    setBeforeClock([this] {
        if (frame->pageStatus->isPending()) {
            frame->pageStatus->showPending();
            settle();
        }
        if (colourPages())
            settle();
    });
    frame->showMaximized();
    bare.showMaximized();
    settle();

    QPrinter &ours = applicationPrinter();
    for (auto [printer, name] : { std::pair(&ours, "ours.pdf"), std::pair(&barePrinter, "bare.pdf") }) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_dir.filePath(QString::fromLatin1(name)));
    }

    // A page window's viewport, which every bare editor's gets.
    PageWindow *probe = openOurs(writeFile(QStringLiteral("probe.htm"), pageFile(PageKind::ShortLines)));
    pageFont = probe->editor()->font();
    const QSize viewport = probe->editor()->viewport()->size();
    m_bareWindowSize = probe->subWindow()->size();
    QPlainTextEdit *editor = newBare();
    m_bareWindowSize += viewport - editor->viewport()->size();
    editor->parentWidget()->resize(m_bareWindowSize);
    settle();
    if (editor->viewport()->size() != viewport)
        qWarning("bare viewport %dx%d, a page window's %dx%d", editor->viewport()->width(),
            editor->viewport()->height(), viewport.width(), viewport.height());
    closeAll();
}

Workbench::~Workbench()
{
    setBeforeClock({});
    closeAll();
    delete frame;
}

QString Workbench::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

PageWindow *Workbench::openOurs(const QString &path)
{
    frame->openFiles({ path });
    settle();
    // A page being worked on has long had its colours.
    if (colourPages())
        settle();
    return qobject_cast<PageWindow *>(frame->activeChild());
}

bool Workbench::colourPages()
{
    bool coloured = false;
    for (TagHighlighter *colours : frame->findChildren<TagHighlighter *>()) {
        if (!colours->isComplete()) {
            colours->colourAll();
            coloured = true;
        }
    }
    return coloured;
}

QPlainTextEdit *Workbench::newBare()
{
    auto *editor = new QPlainTextEdit;
    editor->setFont(pageFont);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Its window shows whether the page is changed, as an editor's does.
    editor->setWindowTitle(QStringLiteral("bare.htm[*]"));
    QObject::connect(
        editor->document(), &QTextDocument::modificationChanged, editor, &QWidget::setWindowModified);
    QMdiSubWindow *window = bare.area->addSubWindow(editor);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (m_bareWindowSize.isValid())
        window->resize(m_bareWindowSize);
    window->show();
    return editor;
}

Workbench::Pair Workbench::open(PageKind kind, int room)
{
    return open(pageFile(kind, room), pageText(kind, room));
}

Workbench::Pair Workbench::open(const QByteArray &file, const QString &text)
{
    const QString path = writeFile(QStringLiteral("page%1.htm").arg(++m_files), file);
    PageWindow *ours = openOurs(path);
    QPlainTextEdit *editor = newBare();
    editor->setPlainText(text);
    settle();
    if (!ours || ours->editor()->toPlainText() != editor->toPlainText())
        qFatal("the page did not open alike on both sides");
    // A page being worked on: its window already shows it as changed, and a command does not
    // change its caption again.
    ours->editor()->setModified(true);
    editor->document()->setModified(true);
    settle();
    return { ours, editor };
}

void closeBare(QPlainTextEdit *editor)
{
    delete editor->parentWidget();
}

void closeOurs(PageWindow *page)
{
    page->editor()->setModified(false);
    page->subWindow()->close();
    deliverDeferredDeletes();
}

void Workbench::closeAll()
{
    if (frame) {
        for (MdiChild *child : frame->children()) {
            if (auto *page = qobject_cast<PageWindow *>(child))
                closeOurs(page);
        }
    }
    for (QMdiSubWindow *window : bare.area->subWindowList())
        delete window;
    deliverDeferredDeletes();
    settle();
}

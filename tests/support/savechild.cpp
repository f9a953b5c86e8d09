// Opens a page in a real frame, replaces its text and saves it, then prints what the user was told.
// Tests run it as another user, or let it die at the moment the new text is written and synced.
//   savechild PAGE TEXT [--die-when-written]

#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "pageformat/pagefile.h"
#include "platform/application.h"

#include <csignal>
#include <cstdio>

namespace {

// Answers the open dialog with the page and prints every message box; the rest back out.
class Answers : public DialogHandler
{
public:
    explicit Answers(QString page)
        : m_page(std::move(page))
    {
    }

    void exec(ModalDialog &dialog) override
    {
        if (auto *file = dynamic_cast<FileDialogRequest *>(&dialog))
            file->chosen = m_page;
        else if (const auto *message = dynamic_cast<const MessageRequest *>(&dialog))
            std::printf("message: %s\n", qPrintable(message->text));
    }

private:
    QString m_page;
};

class DieWhenWritten : public PageFile::SaveWatcher
{
public:
    void written(const QString &) override
    {
        std::printf("written\n");
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: savechild PAGE TEXT [--die-when-written]\n");
        return 2;
    }
    Answers answers(args.at(1));
    DialogHandler::install(&answers);
    DieWhenWritten die;
    if (args.contains(QStringLiteral("--die-when-written")))
        PageFile::SaveWatcher::install(&die);

    MainFrame frame;
    frame.show();
    frame.openAction->trigger();
    auto *sub = qobject_cast<PageWindow *>(frame.activeChild());
    if (!sub)
        return 3;
    sub->editor()->selectAll();
    sub->editor()->setSelText(args.at(2));
    frame.saveAction->trigger();
    std::printf("%s\n", sub->editor()->Modified() ? "modified" : "saved");
    DialogHandler::install(nullptr);
    return 0;
}

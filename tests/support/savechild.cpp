// Opens a page in a real frame, replaces its text and saves it, then prints what the user was told.
// Tests run it as another user, or let it die at the moment the new text is written and synced.
//   savechild PAGE TEXT [--die-when-written]

#include "app/thoofd.h"
#include "document/tsub.h"
#include "platform/application.h"
#include "pageformat/pagefile.h"

#include <csignal>
#include <cstdio>

namespace {

// Answers the open dialog with the page and prints every message box.
class Answers : public DialogHandler
{
public:
    explicit Answers(QString page)
        : m_page(std::move(page))
    {
    }

    std::optional<QString> fileDialog(const FileDialogRequest &) override { return m_page; }
    QMessageBox::StandardButton messageBox(const MessageRequest &request) override
    {
        std::printf("message: %s\n", qPrintable(request.text));
        return request.escapeAnswer;
    }
    std::optional<QFont> fontDialog(const FontRequest &) override { return std::nullopt; }
    bool printerDialog(const PrinterRequest &) override { return false; }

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

    Thoofd frame;
    frame.show();
    frame.Openen1->trigger();
    auto *sub = qobject_cast<TSub *>(frame.activeChild());
    if (!sub)
        return 3;
    sub->Memo1->selectAll();
    sub->Memo1->setSelText(args.at(2));
    sub->Save1->trigger();
    std::printf("%s\n", sub->Memo1->Modified() ? "modified" : "saved");
    DialogHandler::install(nullptr);
    return 0;
}

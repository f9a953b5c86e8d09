// A real frame, started as the program starts it, driven through its standard input so that a test
// can type into it and kill it. It answers the recovery box with Recover (or, with --keep, closes
// it), prints each page it then holds, and obeys one command a line:
//   new                a page as File, New makes it
//   open PATH          a page of that file, as the command line opens it
//   type N HEX         types the UTF-8 characters HEX at the end of page N (in the order printed)
//   save N             saves page N
//   discard            closes every page, answering No
//   quit               ends, as File, Exit does
// Each command is answered by "done" once the frame has handled it; new and open first print the
// page as at start.
//   recoverychild [--keep]

#include "app/mainframe.h"
#include "app/pagerecovery.h"
#include "app/recoverybox.h"
#include "document/pagewindow.h"
#include "pageformat/pagefile.h"
#include "platform/application.h"
#include "platform/typingaids.h"

#include <QKeyEvent>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class Answers : public DialogHandler
{
public:
    bool keep = false;

    void exec(ModalDialog &dialog) override
    {
        if (auto *box = dynamic_cast<RecoveryRequest *>(&dialog)) {
            box->answer = keep ? RecoveryRequest::Keep : RecoveryRequest::Recover;
        } else if (auto *message = dynamic_cast<MessageRequest *>(&dialog)) {
            // The save question at discard: No.
            message->answer = QMessageBox::No;
        }
    }
};

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void typeInto(PageMemo *memo, const QString &text)
{
    memo->setSelStart(memo->textLength());
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char('\n') ? Qt::Key_Return : 0, Qt::NoModifier,
            c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
        QCoreApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        QCoreApplication::sendEvent(memo, &release);
        // Each key as its own event turn, as a keyboard sends them, so that timers may fire between.
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("corvane"));
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    Answers answers;
    answers.keep = QCoreApplication::arguments().contains(QStringLiteral("--keep"));
    DialogHandler::install(&answers);
    // The keys type what they are told: no aid adds end tags or indents to them. The settings are
    // the child's own (its XDG_CONFIG_HOME is the test's).
    TypingAids::choose(TypingAids::Aid::CloseTags, false);
    TypingAids::choose(TypingAids::Aid::AutoIndent, false);

    MainFrame frame;
    QList<QPointer<PageWindow>> pages;
    const auto tell = [&](PageWindow *page) {
        say("page " + QByteArray::number(pages.indexOf(page)) + ' ' + page->pathName().toUtf8().toHex() + ' '
            + page->editor()->text().toUtf8().toHex());
    };
    frame.show();
    frame.pageRecovery->offerLeftCopies();
    // The pages in the order they were made.
    QList<PageWindow *> made = frame.pages();
    std::reverse(made.begin(), made.end());
    for (PageWindow *page : made) {
        pages << page;
        tell(page);
    }
    say("ready");

    QByteArray input;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier.setEnabled(false);
            return;
        }
        input.append(buffer, n);
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = input.left(end).split(' ');
            input.remove(0, end + 1);
            const QByteArray &command = words.value(0);
            runGuarded([&] {
                if (command == "new") {
                    frame.newAction->trigger();
                    pages << frame.activePage();
                    tell(pages.last());
                } else if (command == "open") {
                    frame.openFiles({ QString::fromUtf8(QByteArray::fromHex(words.value(1))) });
                    pages << frame.activePage();
                    tell(pages.last());
                } else if (command == "type") {
                    typeInto(pages.value(words.value(1).toInt())->editor(),
                        QString::fromUtf8(QByteArray::fromHex(words.value(2))));
                } else if (command == "save") {
                    pages.value(words.value(1).toInt())->save();
                } else if (command == "discard") {
                    for (PageWindow *page : frame.pages())
                        page->closePage();
                } else if (command == "quit") {
                    frame.close();
                    QCoreApplication::quit();
                }
            });
            say("done");
        }
    });
    const int status = app.exec();
    PageFile::waitForFolderSyncs();
    return status;
}

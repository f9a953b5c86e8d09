#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Answers the program's modal dialogs in the order a test scripted them, without showing any.
// A dialog that comes unscripted, or of another kind than the next answer, fails the test.
class ScriptedDialogs : public DialogHandler
{
public:
    enum class Kind { File, Message, Font, Printer };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next file dialog chooses path, or is cancelled with std::nullopt.
    void answerFile(std::optional<QString> path);
    void answerMessage(QMessageBox::StandardButton button);
    // The next message box is the application's error box; it is answered with OK.
    void answerError() { answerMessage(QMessageBox::Ok); }
    void answerFont(std::optional<QFont> font);
    // The next print or printer setup dialog: accepted after configure ran on the printer, or
    // cancelled.
    void answerPrinter(bool accept, std::function<void(QPrinter *)> configure = {});

    // What the program asked, in order.
    QList<FileDialogRequest> files;
    QList<MessageRequest> messages;
    QList<FontRequest> fonts;
    QList<PrinterRequest> printers;

    // Texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    // Answers scripted but never asked for.
    qsizetype pending() const { return qsizetype(m_answers.size()); }
    // Dialogs that came without an answer (each has already failed the test).
    QStringList unexpected;

    std::optional<QString> fileDialog(const FileDialogRequest &request) override;
    QMessageBox::StandardButton messageBox(const MessageRequest &request) override;
    std::optional<QFont> fontDialog(const FontRequest &request) override;
    bool printerDialog(const PrinterRequest &request) override;

private:
    struct Answer
    {
        Kind kind;
        std::optional<QString> file;
        QMessageBox::StandardButton button = QMessageBox::Cancel;
        std::optional<QFont> font;
        bool accept = false;
        std::function<void(QPrinter *)> configure;
    };
    std::optional<Answer> take(Kind kind, const QString &what);

    std::deque<Answer> m_answers;
    DialogHandler *m_previous = nullptr;
};

#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Answers the program's modal dialogs in the order a test scripted them, without showing any.
// A dialog that comes unscripted, or that the next answer does not fit, fails the test and is left
// unanswered, so it backs out.
class ScriptedDialogs : public DialogHandler
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Whether d is a Dialog, or derives from one.
    template <typename Dialog> static bool isA(const ModalDialog &d)
    {
        if constexpr (std::is_base_of_v<Dialog, ModalDialog>)
            return true;
        else
            return dynamic_cast<const Dialog *>(&d) != nullptr;
    }

    // The next dialog is a Dialog (or derives from one); fill puts the answer in it.
    template <typename Dialog> void answer(std::function<void(std::type_identity_t<Dialog> &)> fill)
    {
        script(
            typeName(typeid(Dialog)), [](const ModalDialog &d) { return isA<Dialog>(d); },
            [fill](ModalDialog &d) { fill(static_cast<Dialog &>(d)); });
    }
    // The next dialog is named name (and is a Dialog); fill puts the answer in it.
    template <typename Dialog = ModalDialog>
    void answer(const QString &name, std::function<void(std::type_identity_t<Dialog> &)> fill)
    {
        script(
            QStringLiteral("\"%1\"").arg(name),
            [name](const ModalDialog &d) { return isA<Dialog>(d) && d.name() == name; },
            [fill](ModalDialog &d) { fill(static_cast<Dialog &>(d)); });
    }

    // Keeps a copy of every Dialog asked from now on, as it was asked, in list (which must outlive
    // this object).
    template <typename Dialog> void record(QList<Dialog> &list)
    {
        m_recorders.push_back([&list](const ModalDialog &d) {
            if (const auto *dialog = dynamic_cast<const Dialog *>(&d))
                list << *dialog;
        });
    }

    // The next file dialog chooses path, or is cancelled with std::nullopt.
    void answerFile(std::optional<QString> path);
    void answerMessage(QMessageBox::StandardButton button);
    // The next message box is the application's error box; it is answered with OK.
    void answerError() { answerMessage(QMessageBox::Ok); }
    void answerFont(std::optional<QFont> font);
    // The next Go to line dialog chooses line, or is cancelled with std::nullopt.
    void answerLine(std::optional<int> line);
    // The next print or printer setup dialog: accepted after configure ran on the printer, or
    // cancelled.
    void answerPrinter(bool accept, std::function<void(QPrinter *)> configure = {});

    // The names of the dialogs asked, in order.
    QStringList asked;
    // What the program asked, in order.
    QList<FileDialogRequest> files;
    QList<MessageRequest> messages;
    QList<FontRequest> fonts;
    QList<GoToLineRequest> lines;
    QList<PrinterRequest> printers;

    // Texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    // Answers scripted but never asked for.
    qsizetype pending() const { return qsizetype(m_script.size()); }
    // Dialogs that came without an answer (each has already failed the test).
    QStringList unexpected;

    void exec(ModalDialog &dialog) override;

private:
    struct Answer
    {
        QString expected; // the dialog it answers, for failure messages
        std::function<bool(const ModalDialog &)> fits;
        std::function<void(ModalDialog &)> answer;
    };
    void script(QString expected, std::function<bool(const ModalDialog &)> fits,
        std::function<void(ModalDialog &)> answer);
    static QString typeName(const std::type_info &type);

    std::deque<Answer> m_script;
    std::vector<std::function<void(const ModalDialog &)>> m_recorders;
    DialogHandler *m_previous = nullptr;
};

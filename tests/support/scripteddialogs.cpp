/*
 * Each answer method queues a predicate and a closure, and exec matches only the front entry
 * against the dialog the program raises. On a match the entry leaves the queue and its closure
 * fills in the dialog's result; otherwise the queue stays as it was. Recorders run before that
 * check, so the lists also hold dialogs that got no answer.
 */
#include "support/scripteddialogs.h"

#include <QTest>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

ScriptedDialogs::ScriptedDialogs()
    : m_previous(DialogHandler::install(this))
{
    record(files);
    record(messages);
    record(fonts);
    record(lines);
    record(printers);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Nested instances must be destroyed in reverse order of creation, or this puts back a handler
    // that is already gone.
    DialogHandler::install(m_previous);
}

void ScriptedDialogs::answerFile(std::optional<QString> path)
{
    answer<FileDialogRequest>([path = std::move(path)](FileDialogRequest &d) { d.chosen = path; });
}

void ScriptedDialogs::answerMessage(QMessageBox::StandardButton button)
{
    answer<MessageRequest>([button](MessageRequest &m) { m.answer = button; });
}

void ScriptedDialogs::answerFont(std::optional<QFont> font)
{
    answer<FontRequest>([font = std::move(font)](FontRequest &f) { f.chosen = font; });
}

void ScriptedDialogs::answerLine(std::optional<int> line)
{
    answer<GoToLineRequest>([line](GoToLineRequest &request) { request.chosen = line; });
}

void ScriptedDialogs::answerPrinter(bool accept, std::function<void(QPrinter *)> configure)
{
    answer<PrinterRequest>([accept, configure = std::move(configure)](PrinterRequest &p) {
        if (!accept)
            return;
        // Calling an empty std::function would throw, and configure is empty by default.
        if (configure)
            configure(p.printer);
        p.accepted = true;
    });
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const MessageRequest &m : messages)
        texts << m.text;
    return texts;
}

void ScriptedDialogs::script(QString expected, std::function<bool(const ModalDialog &)> fits,
    std::function<void(ModalDialog &)> answer)
{
    m_script.push_back({ std::move(expected), std::move(fits), std::move(answer) });
}

QString ScriptedDialogs::typeName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates with malloc, so the buffer is released with free, not delete.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 ? name.get() : type.name());
}

void ScriptedDialogs::exec(ModalDialog &dialog)
{
    asked << dialog.name();
    for (const auto &record : m_recorders)
        record(dialog);
    // With a file answer queued before a message answer, a message box arriving first fails here,
    // and the file answer still waits for the next dialog.
    if (m_script.empty() || !m_script.front().fits(dialog)) {
        unexpected << dialog.description();
        const QString next = m_script.empty() ? QStringLiteral("none") : m_script.front().expected;
        QTest::qFail(
            qPrintable(
                QStringLiteral("unexpected dialog: %1 (next answer: %2)").arg(dialog.description(), next)),
            __FILE__, __LINE__);
        // Going on would run a closure whose static_cast relies on fits having passed.
        return;
    }
    // Taken before it runs: an answer may bring up the next dialog.
    const Answer next = std::move(m_script.front());
    m_script.pop_front();
    next.answer(dialog);
}

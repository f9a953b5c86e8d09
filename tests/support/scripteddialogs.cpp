#include "support/scripteddialogs.h"

#include <QTest>

ScriptedDialogs::ScriptedDialogs()
    : m_previous(DialogHandler::install(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogHandler::install(m_previous);
}

void ScriptedDialogs::answerFile(std::optional<QString> path)
{
    Answer a { Kind::File };
    a.file = std::move(path);
    m_answers.push_back(std::move(a));
}

void ScriptedDialogs::answerMessage(QMessageBox::StandardButton button)
{
    Answer a { Kind::Message };
    a.button = button;
    m_answers.push_back(std::move(a));
}

void ScriptedDialogs::answerFont(std::optional<QFont> font)
{
    Answer a { Kind::Font };
    a.font = std::move(font);
    m_answers.push_back(std::move(a));
}

void ScriptedDialogs::answerPrinter(bool accept, std::function<void(QPrinter *)> configure)
{
    Answer a { Kind::Printer };
    a.accept = accept;
    a.configure = std::move(configure);
    m_answers.push_back(std::move(a));
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const MessageRequest &m : messages)
        texts << m.text;
    return texts;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(Kind kind, const QString &what)
{
    if (m_answers.empty() || m_answers.front().kind != kind) {
        unexpected << what;
        QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__, __LINE__);
        return std::nullopt;
    }
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::fileDialog(const FileDialogRequest &request)
{
    files << request;
    const auto a = take(Kind::File, QStringLiteral("file dialog"));
    return a ? a->file : std::nullopt;
}

QMessageBox::StandardButton ScriptedDialogs::messageBox(const MessageRequest &request)
{
    messages << request;
    const auto a = take(Kind::Message, QStringLiteral("message \"%1\"").arg(request.text));
    return a ? a->button : request.escapeAnswer;
}

std::optional<QFont> ScriptedDialogs::fontDialog(const FontRequest &request)
{
    fonts << request;
    const auto a = take(Kind::Font, QStringLiteral("font dialog"));
    return a ? a->font : std::nullopt;
}

bool ScriptedDialogs::printerDialog(const PrinterRequest &request)
{
    printers << request;
    const auto a = take(Kind::Printer, QStringLiteral("printer dialog"));
    if (!a || !a->accept)
        return false;
    if (a->configure)
        a->configure(request.printer);
    return true;
}

#include "platform/dialogs.h"

#include "platform/printer.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace {

DialogHandler *installed = nullptr;

// Qt's widget-based dialog matches name filters in any letter case, as page files expect
// ("*.HTM" lists page.htm); "*.*" must also list names without a dot.
QString qtPattern(QString pattern)
{
    pattern = pattern.trimmed();
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

// Patterns written for three-letter names also list today's spellings of the same kinds of file:
// ".html" beside ".htm", and ".jpeg" and ".png" with any picture pattern. The new patterns take
// the case of the ones they join.
QStringList widened(const QStringList &patterns)
{
    QStringList out = patterns;
    const auto add = [&out](const QString &like, const char *pattern) {
        const QString p = QString::fromLatin1(pattern);
        const QString spelled = like == like.toUpper() ? p.toUpper() : p;
        if (!out.contains(spelled, Qt::CaseInsensitive))
            out << spelled;
    };
    bool picture = false;
    QString pictureLike;
    for (const QString &p : patterns) {
        if (p.compare(QLatin1String("*.htm"), Qt::CaseInsensitive) == 0)
            add(p, "*.html");
        if (p.compare(QLatin1String("*.gif"), Qt::CaseInsensitive) == 0
            || p.compare(QLatin1String("*.jpg"), Qt::CaseInsensitive) == 0) {
            picture = true;
            pictureLike = p;
        }
    }
    if (picture) {
        add(pictureLike, "*.jpeg");
        add(pictureLike, "*.png");
    }
    return out;
}

QMessageBox::ButtonRole roleOf(QMessageBox::StandardButton answer)
{
    switch (answer) {
    case QMessageBox::Yes:
        return QMessageBox::YesRole;
    case QMessageBox::No:
        return QMessageBox::NoRole;
    case QMessageBox::Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

struct ButtonText
{
    MsgDlgBtn button;
    QMessageBox::StandardButton answer;
    const char *caption;
};

constexpr ButtonText Buttons[] = {
    { MsgDlgBtn::OK, QMessageBox::Ok, "&OK" },
    { MsgDlgBtn::Cancel, QMessageBox::Cancel, "&Cancel" },
    { MsgDlgBtn::Yes, QMessageBox::Yes, "&Yes" },
    { MsgDlgBtn::No, QMessageBox::No, "&No" },
};

const ButtonText &textOf(MsgDlgBtn button)
{
    for (const ButtonText &b : Buttons) {
        if (b.button == button)
            return b;
    }
    Q_UNREACHABLE();
}

} // namespace

DialogHandler &DialogHandler::current()
{
    static QtDialogHandler real;
    return installed ? *installed : real;
}

DialogHandler *DialogHandler::install(DialogHandler *handler)
{
    return std::exchange(installed, handler);
}

QStringList toQtNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << qtPattern(p);
        result << QStringLiteral("%1 (%2)").arg(parts[i], widened(patterns).join(QLatin1Char(' ')));
    }
    return result;
}

bool FileDialog::Execute()
{
    FileDialogRequest request;
    request.mode = m_mode;
    request.parent = m_owner;
    request.nameFilters = toQtNameFilters(Filter);
    request.filterIndex = qMax(0, FilterIndex - 1);
    request.fileName = FileName;
    request.overwritePrompt = OverwritePrompt;
    const std::optional<QString> chosen = DialogHandler::current().fileDialog(request);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

std::optional<QString> QtDialogHandler::fileDialog(const FileDialogRequest &request)
{
    // Qt's own dialog behaves the same on every desktop; native ones differ in how they match.
    QFileDialog dialog(request.parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    if (request.filterIndex < request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters.at(request.filterIndex));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton QtDialogHandler::messageBox(const MessageRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, request.parent);
    // Messages hold names and paths; one that looks like a tag must not be rendered as one.
    box.setTextFormat(Qt::PlainText);
    QHash<QAbstractButton *, QMessageBox::StandardButton> answers;
    for (const auto &[caption, answer] : request.buttons) {
        QPushButton *button = box.addButton(caption, roleOf(answer));
        answers.insert(button, answer);
        if (answer == request.escapeAnswer)
            box.setEscapeButton(button);
    }
    if (!request.buttons.isEmpty()) {
        const QMessageBox::StandardButton wanted = request.defaultAnswer != QMessageBox::NoButton
            ? request.defaultAnswer
            : request.buttons.first().second;
        box.setDefaultButton(qobject_cast<QPushButton *>(answers.key(wanted)));
    }
    box.exec();
    return answers.value(box.clickedButton(), request.escapeAnswer);
}

std::optional<QFont> QtDialogHandler::fontDialog(const FontRequest &request)
{
    bool ok = false;
    const QFont font
        = QFontDialog::getFont(&ok, request.font, request.parent, QString(), QFontDialog::DontUseNativeDialog);
    if (!ok)
        return std::nullopt;
    return font;
}

bool QtDialogHandler::printerDialog(const PrinterRequest &request)
{
    // Both choose the printer; its properties hold the paper. Page ranges, selections and the
    // current page mean nothing to a command that prints every line once.
    QPrintDialog dialog(request.printer, request.parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (request.kind == PrinterRequest::Setup)
        dialog.setWindowTitle(QStringLiteral("Printer setup"));
    return dialog.exec() == QDialog::Accepted;
}

bool FontDialog::Execute()
{
    FontRequest request;
    request.parent = m_owner;
    request.font = Font;
    const std::optional<QFont> chosen = DialogHandler::current().fontDialog(request);
    if (!chosen)
        return false;
    Font = *chosen;
    return true;
}

bool PrintDialog::Execute()
{
    PrinterRequest request;
    request.kind = PrinterRequest::Print;
    request.parent = m_owner;
    request.printer = &applicationPrinter();
    return DialogHandler::current().printerDialog(request);
}

bool PrinterSetupDialog::Execute()
{
    PrinterRequest request;
    request.kind = PrinterRequest::Setup;
    request.parent = m_owner;
    request.printer = &applicationPrinter();
    return DialogHandler::current().printerDialog(request);
}

MsgDlgBtn MessageDlg(const QString &text, MsgDlgType type, const QList<MsgDlgBtn> &buttons, QWidget *parent,
                     std::optional<MsgDlgBtn> defaultButton)
{
    MessageRequest request;
    request.parent = parent;
    request.text = text;
    switch (type) {
    case MsgDlgType::Warning:
        request.title = QStringLiteral("Warning");
        request.icon = QMessageBox::Warning;
        break;
    case MsgDlgType::Error:
        request.title = QStringLiteral("Error");
        request.icon = QMessageBox::Critical;
        break;
    case MsgDlgType::Information:
        request.title = QStringLiteral("Information");
        request.icon = QMessageBox::Information;
        break;
    case MsgDlgType::Confirmation:
        request.title = QStringLiteral("Confirm");
        request.icon = QMessageBox::Question;
        break;
    }
    for (MsgDlgBtn b : buttons)
        request.buttons.append({ QString::fromLatin1(textOf(b).caption), textOf(b).answer });
    // Backing out of a box never does the thing it asks about.
    const MsgDlgBtn escape = buttons.contains(MsgDlgBtn::Cancel) ? MsgDlgBtn::Cancel
        : buttons.contains(MsgDlgBtn::No)                       ? MsgDlgBtn::No
                                                                 : MsgDlgBtn::OK;
    request.escapeAnswer = textOf(escape).answer;
    if (defaultButton)
        request.defaultAnswer = textOf(*defaultButton).answer;
    const QMessageBox::StandardButton answer = DialogHandler::current().messageBox(request);
    for (const ButtonText &b : Buttons) {
        if (b.answer == answer && buttons.contains(b.button))
            return b.button;
    }
    return escape;
}

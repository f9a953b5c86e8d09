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
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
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
        const QMessageBox::ButtonRole role
            = answer == QMessageBox::Cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        QPushButton *button = box.addButton(caption, role);
        answers.insert(button, answer);
        if (answer == request.escapeAnswer)
            box.setEscapeButton(button);
    }
    if (!request.buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(answers.key(request.buttons.first().second)));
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

MsgDlgBtn MessageDlg(const QString &text, MsgDlgType type, const QList<MsgDlgBtn> &buttons, QWidget *parent)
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
    for (MsgDlgBtn b : buttons) {
        if (b == MsgDlgBtn::OK)
            request.buttons.append({ QStringLiteral("&OK"), QMessageBox::Ok });
        else
            request.buttons.append({ QStringLiteral("&Cancel"), QMessageBox::Cancel });
    }
    request.escapeAnswer = buttons.contains(MsgDlgBtn::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    return DialogHandler::current().messageBox(request) == QMessageBox::Ok ? MsgDlgBtn::OK : MsgDlgBtn::Cancel;
}

/*
 * Separates asking a question from showing it. The Execute() methods and MessageDlg() fill a
 * request object and call its exec(), which passes it to the handler that current() picks. The Qt
 * handler calls back the request's showQtDialog(), which runs a modal Qt dialog and stores the
 * outcome in the request; another installed handler can fill it in without showing a window. The
 * caller then reads the outcome, and the file and font dialogs change their own fields only on
 * acceptance.
 */
#include "platform/dialogs.h"

#include "platform/printer.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace {

// Null stands for the Qt handler. The pointer does not own its target, which has to outlive its
// time here.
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
        // Only an all-capitals pattern counts as upper case: "*.HTM" brings "*.HTML", while
        // "*.Htm" brings "*.html".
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
            // The last picture pattern sets the case, so "*.GIF;*.jpg" gains "*.jpeg" and "*.png"
            // in small letters.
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

// Read in both directions: textOf() goes from button to answer and caption, MessageDlg() from
// answer back to button. Each MsgDlgBtn passed in needs a row, since textOf() has undefined
// behaviour without one.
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

void ModalDialog::exec()
{
    DialogHandler::current().exec(*this);
}

DialogHandler &DialogHandler::current()
{
    static QtDialogHandler real;
    return installed ? *installed : real;
}

// Hands back the handler it replaces, so that a caller can put it back later; null brings back the
// Qt one.
DialogHandler *DialogHandler::install(DialogHandler *handler)
{
    return std::exchange(installed, handler);
}

void QtDialogHandler::exec(ModalDialog &dialog)
{
    dialog.showQtDialog();
}

QStringList toQtNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << qtPattern(p);
        // Both arguments go in by one arg() call, so a "%2" inside a label is not taken for a
        // placeholder.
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
    // FilterIndex counts from 1 and the request from 0: 3 becomes 2, and 0 or less falls to the
    // first filter.
    request.filterIndex = qMax(0, FilterIndex - 1);
    request.fileName = FileName;
    request.overwritePrompt = OverwritePrompt;
    request.exec();
    if (!request.chosen)
        return false;
    FileName = *request.chosen;
    return true;
}

QString FileDialogRequest::name() const
{
    return mode == Save ? QStringLiteral("save file") : QStringLiteral("open file");
}

void FileDialogRequest::showQtDialog()
{
    // Qt's own dialog behaves the same on every desktop; native ones differ in how they match.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    dialog.setAcceptMode(mode == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet, for opening as well as saving.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    if (filterIndex < nameFilters.size())
        dialog.selectNameFilter(nameFilters.at(filterIndex));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().constFirst();
}

QString MessageRequest::name() const
{
    return QStringLiteral("message");
}

QString MessageRequest::description() const
{
    return QStringLiteral("message \"%1\"").arg(text);
}

void MessageRequest::showQtDialog()
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    // Messages hold names and paths; one that looks like a tag must not be rendered as one.
    box.setTextFormat(Qt::PlainText);
    // Buttons added with a caption and a role carry no StandardButton of their own, so this map is
    // what turns the clicked one back into an answer.
    QHash<QAbstractButton *, QMessageBox::StandardButton> answers;
    for (const auto &[caption, given] : buttons) {
        QPushButton *button = box.addButton(caption, roleOf(given));
        answers.insert(button, given);
        if (given == escapeAnswer)
            box.setEscapeButton(button);
    }
    if (!buttons.isEmpty()) {
        const QMessageBox::StandardButton wanted
            = defaultAnswer != QMessageBox::NoButton ? defaultAnswer : buttons.first().second;
        box.setDefaultButton(qobject_cast<QPushButton *>(answers.key(wanted)));
    }
    box.exec();
    // A click finds its answer in the map; closing the box without one gives escapeAnswer.
    answer = answers.value(box.clickedButton(), escapeAnswer);
}

QString FontRequest::name() const
{
    return QStringLiteral("font");
}

void FontRequest::showQtDialog()
{
    bool ok = false;
    // getFont() returns a font on cancelling too, so only ok tells whether one was chosen.
    const QFont accepted
        = QFontDialog::getFont(&ok, font, parent, QString(), QFontDialog::DontUseNativeDialog);
    if (ok)
        chosen = accepted;
}

QString GoToLineRequest::name() const
{
    return QStringLiteral("go to line");
}

void GoToLineRequest::showQtDialog()
{
    bool ok = false;
    // The upper bound is at least 1, so the range stays valid when lineCount is 0.
    const int answer = QInputDialog::getInt(parent, QStringLiteral("Go to line"),
        QStringLiteral("&Line (1 to %1):").arg(lineCount), line, 1, qMax(1, lineCount), 1, &ok);
    if (ok)
        chosen = answer;
}

QString PrinterRequest::name() const
{
    return kind == Setup ? QStringLiteral("printer setup") : QStringLiteral("print");
}

void PrinterRequest::showQtDialog()
{
    // Both choose the printer; its properties hold the paper. Page ranges, selections and the
    // current page mean nothing to a command that prints every line once.
    QPrintDialog dialog(printer, parent);
    // setOptions() replaces the whole set, which also turns off the page range choice Qt enables
    // by default.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (kind == Setup)
        dialog.setWindowTitle(QStringLiteral("Printer setup"));
    accepted = dialog.exec() == QDialog::Accepted;
}

bool FontDialog::Execute()
{
    FontRequest request;
    request.parent = m_owner;
    request.font = Font;
    request.exec();
    if (!request.chosen)
        return false;
    Font = *request.chosen;
    return true;
}

bool PrinterDialog::Execute()
{
    PrinterRequest request;
    request.kind = m_kind;
    request.parent = m_owner;
    request.printer = &applicationPrinter();
    request.exec();
    return request.accepted;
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
    // The caller's order is kept, and it matters: the first button becomes the default when
    // defaultButton is empty.
    for (MsgDlgBtn b : buttons)
        request.buttons.append({ QString::fromLatin1(textOf(b).caption), textOf(b).answer });
    // Backing out of a box never does the thing it asks about.
    const MsgDlgBtn escape = buttons.contains(MsgDlgBtn::Cancel) ? MsgDlgBtn::Cancel
        : buttons.contains(MsgDlgBtn::No)                        ? MsgDlgBtn::No
                                                                 : MsgDlgBtn::OK;
    // Yes, No and Cancel together escape to Cancel, Yes and No to No.
    request.escapeAnswer = textOf(escape).answer;
    if (defaultButton)
        request.defaultAnswer = textOf(*defaultButton).answer;
    request.exec();
    for (const ButtonText &b : Buttons) {
        // Checked against the offered buttons too, since a handler may leave an answer that was
        // not among them; the escape button is returned then.
        if (b.answer == request.answer && buttons.contains(b.button))
            return b.button;
    }
    return escape;
}

#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// A modal dialog as the program asks for it: what it shows, and the user's answer, which starts as
// backing out. Every modal dialog is one of these and is shown through exec(), so the handler in
// force answers it: in production the real Qt dialog, in a test its script. A new kind of dialog
// derives from it and needs no change to any handler.
class ModalDialog
{
public:
    virtual ~ModalDialog() = default;

    QWidget *parent = nullptr;

    // What a script answers it by ("save file", "message").
    virtual QString name() const = 0;
    // What a failure message calls it: the name, and what tells this one apart.
    virtual QString description() const { return name(); }

    // Asks the handler in force to show the dialog; the answer is then in this object.
    void exec();

protected:
    ModalDialog() = default;
    ModalDialog(const ModalDialog &) = default;
    ModalDialog &operator=(const ModalDialog &) = default;

    // Shows the real Qt dialog and keeps the user's answer. Only the real handler calls it, so
    // nothing shows a dialog past the handler in force.
    virtual void showQtDialog() = 0;
    friend class QtDialogHandler;
};

struct FileDialogRequest : ModalDialog
{
    enum Mode { Open, Save };
    Mode mode = Open;
    QStringList nameFilters; // Qt form: "HTM-files (*.htm)"
    int filterIndex = 0; // zero-based
    QString fileName;
    bool overwritePrompt = false;

    // The confirmed file's full path; nothing when the user cancelled.
    std::optional<QString> chosen;

    QString name() const override;

protected:
    void showQtDialog() override;
};

struct MessageRequest : ModalDialog
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The buttons in order, each with its caption and the answer it gives.
    QList<QPair<QString, QMessageBox::StandardButton>> buttons;
    // What Esc and the box's close button answer, and the button Enter presses.
    QMessageBox::StandardButton escapeAnswer = QMessageBox::Cancel;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton; // none given: the first button

    // The button chosen; NoButton, the box unanswered, counts as escapeAnswer.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;

    QString name() const override;
    QString description() const override;

protected:
    void showQtDialog() override;
};

struct FontRequest : ModalDialog
{
    QFont font;

    // The accepted font; nothing when the user cancelled.
    std::optional<QFont> chosen;

    QString name() const override;

protected:
    void showQtDialog() override;
};

struct GoToLineRequest : ModalDialog
{
    // The page's lines, and the caret's, from 1.
    int lineCount = 1;
    int line = 1;

    // The line chosen, from 1 to lineCount; nothing when the user cancelled.
    std::optional<int> chosen;

    QString name() const override;

protected:
    void showQtDialog() override;
};

struct PrinterRequest : ModalDialog
{
    enum Kind { Print, Setup };
    Kind kind = Print;
    // Accepting applies the user's choice to it.
    QPrinter *printer = nullptr;

    bool accepted = false;

    QString name() const override;

protected:
    void showQtDialog() override;
};

class DialogHandler
{
public:
    virtual ~DialogHandler() = default;

    // Shows the dialog, or answers it otherwise, leaving the answer in it.
    virtual void exec(ModalDialog &dialog) = 0;

    // The handler in force: the real dialogs unless a test installed another.
    static DialogHandler &current();
    // Installs a handler (not owned) and returns the one it replaces; nullptr brings back the real
    // dialogs.
    static DialogHandler *install(DialogHandler *handler);
};

// The real Qt dialogs.
class QtDialogHandler : public DialogHandler
{
public:
    void exec(ModalDialog &dialog) override;
};

// Converts filters written as "description|pattern|description|pattern", patterns separated by
// ';', into Qt name filters, with "*.*" as every file. "*.htm" also lists ".html" files, and a
// picture filter also ".jpeg" and ".png" ones.
QStringList toQtNameFilters(const QString &filter);

// A file open or save dialog component. FileName keeps the last confirmed path.
class FileDialog
{
public:
    explicit FileDialog(FileDialogRequest::Mode mode, QWidget *owner)
        : m_mode(mode)
        , m_owner(owner)
    {
    }

    QString Filter;
    int FilterIndex = 1; // one-based, as the filter lists its entries
    QString FileName;
    bool OverwritePrompt = false;

    // Shows the dialog; true when the user confirmed a file, which is then in FileName.
    bool Execute();

private:
    FileDialogRequest::Mode m_mode;
    QWidget *m_owner;
};

class OpenDialog : public FileDialog
{
public:
    explicit OpenDialog(QWidget *owner)
        : FileDialog(FileDialogRequest::Open, owner)
    {
    }
};

class SaveDialog : public FileDialog
{
public:
    explicit SaveDialog(QWidget *owner)
        : FileDialog(FileDialogRequest::Save, owner)
    {
    }
};

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum class MsgDlgBtn { OK, Cancel, Yes, No };

// A message box captioned by its kind ("Confirm" for a confirmation); returns the button chosen.
// Esc and the box's close button answer Cancel, or No where there is no Cancel. Enter presses
// defaultButton, or the first button when none is given.
MsgDlgBtn MessageDlg(const QString &text, MsgDlgType type, const QList<MsgDlgBtn> &buttons,
    QWidget *parent = nullptr, std::optional<MsgDlgBtn> defaultButton = std::nullopt);

// The font dialog component: Font goes in as the initial choice and holds the accepted one.
class FontDialog
{
public:
    explicit FontDialog(QWidget *owner)
        : m_owner(owner)
    {
    }

    QFont Font;

    // Shows the dialog; true when the user accepted a font, which is then in Font.
    bool Execute();

private:
    QWidget *m_owner;
};

// A print or printer setup dialog component over the application's printer.
class PrinterDialog
{
public:
    explicit PrinterDialog(PrinterRequest::Kind kind, QWidget *owner)
        : m_kind(kind)
        , m_owner(owner)
    {
    }

    // True when the user accepted; the printer then holds the choice.
    bool Execute();

private:
    PrinterRequest::Kind m_kind;
    QWidget *m_owner;
};

class PrintDialog : public PrinterDialog
{
public:
    explicit PrintDialog(QWidget *owner)
        : PrinterDialog(PrinterRequest::Print, owner)
    {
    }
};

class PrinterSetupDialog : public PrinterDialog
{
public:
    explicit PrinterSetupDialog(QWidget *owner)
        : PrinterDialog(PrinterRequest::Setup, owner)
    {
    }
};

#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// What a modal dialog is asked to show. Production runs the real Qt dialog; a test installs its
// own DialogHandler and answers the requests in the order they come.
struct FileDialogRequest
{
    enum Mode { Open, Save };
    Mode mode = Open;
    QWidget *parent = nullptr;
    QStringList nameFilters; // Qt form: "HTM-files (*.htm)"
    int filterIndex = 0;     // zero-based
    QString fileName;
    bool overwritePrompt = false;
};

struct MessageRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The buttons in order, each with its caption and the answer it gives.
    QList<QPair<QString, QMessageBox::StandardButton>> buttons;
    // What Esc and the box's close button answer, and the button Enter presses.
    QMessageBox::StandardButton escapeAnswer = QMessageBox::Cancel;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton; // none given: the first button
};

struct FontRequest
{
    QWidget *parent = nullptr;
    QFont font;
};

struct PrinterRequest
{
    enum Kind { Print, Setup };
    Kind kind = Print;
    QWidget *parent = nullptr;
    QPrinter *printer = nullptr;
};

class DialogHandler
{
public:
    virtual ~DialogHandler() = default;

    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> fileDialog(const FileDialogRequest &request) = 0;
    virtual QMessageBox::StandardButton messageBox(const MessageRequest &request) = 0;
    virtual std::optional<QFont> fontDialog(const FontRequest &request) = 0;
    // Accepting applies the user's choice to request.printer.
    virtual bool printerDialog(const PrinterRequest &request) = 0;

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
    std::optional<QString> fileDialog(const FileDialogRequest &request) override;
    QMessageBox::StandardButton messageBox(const MessageRequest &request) override;
    std::optional<QFont> fontDialog(const FontRequest &request) override;
    bool printerDialog(const PrinterRequest &request) override;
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

// The print dialog component over the application's printer.
class PrintDialog
{
public:
    explicit PrintDialog(QWidget *owner)
        : m_owner(owner)
    {
    }

    // True when the user accepted; the printer then holds the choice.
    bool Execute();

private:
    QWidget *m_owner;
};

// The printer setup dialog component over the application's printer.
class PrinterSetupDialog
{
public:
    explicit PrinterSetupDialog(QWidget *owner)
        : m_owner(owner)
    {
    }

    // True when the user accepted; the printer then holds the choice.
    bool Execute();

private:
    QWidget *m_owner;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A command that cannot go on throws an Error; the application's error box shows its message.
class Error : public std::exception
{
public:
    explicit Error(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A page that would pass the most a page file may hold.
class TextTooLong : public Error
{
public:
    TextTooLong()
        : Error(QStringLiteral("Text greater than 32K"))
    {
    }
};

// A failed file operation, by the classic input/output error code.
class InOutError : public Error
{
public:
    explicit InOutError(int code);

    int code() const noexcept { return m_code; }

    static QString messageFor(int code);
    // Maps an errno value to the code the user is shown.
    static int codeFromErrno(int err);
    [[noreturn]] static void raise(int err) { throw InOutError(codeFromErrno(err)); }

    enum Code {
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        InvalidDrive = 15,
        ReadBeyondEnd = 100,
        DiskFull = 101,
        InvalidNumericInput = 106,
        HardwareFailure = 162,
    };

private:
    int m_code;
};

/*
 * Turns errno values into the error codes and messages the user sees: raise() sends errno through
 * codeFromErrno(), and the constructor gets its text from messageFor().
 */
#include "pageformat/error.h"

#include <cerrno>

// messageFor() has to be static: it runs here before the base class is built.
InOutError::InOutError(int code)
    : Error(messageFor(code))
    , m_code(code)
{
}

QString InOutError::messageFor(int code)
{
    switch (code) {
    case FileNotFound:
        return QStringLiteral("File not found");
    case InvalidFilename:
        return QStringLiteral("Invalid filename");
    case TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case AccessDenied:
        return QStringLiteral("File access denied");
    case InvalidDrive:
        return QStringLiteral("Invalid drive");
    case ReadBeyondEnd:
        return QStringLiteral("Read beyond end of file");
    case DiskFull:
        return QStringLiteral("Disk full");
    case InvalidNumericInput:
        return QStringLiteral("Invalid numeric input");
    // HardwareFailure has no text of its own and comes out as "I/O error 162".
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int InOutError::codeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return InvalidFilename;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return AccessDenied;
    case ENXIO:
    case ENODEV:
        return InvalidDrive;
    // cannotCreate() in pagefile.cpp shows these as "Disk full" rather than its own message.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFull;
    case EIO:
        // errno 5 would read as "File access denied"; a failing device is a hardware fault.
        return HardwareFailure;
    // Any other value passes unchanged, 0 included, so cannotCreate() without an errno keeps its
    // own message.
    default:
        return err;
    }
}

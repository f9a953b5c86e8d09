#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <optional>

// The pictures and style sheets a page names, read for Qt's rich text from any thread. Only regular
// files up to MostBytes are read, so a name that leads to a pipe, a device or a huge file is never
// opened for reading: Qt reads a file itself when it is given nothing, so what is refused is given as
// an empty value. What was read is kept while its file stays as it is, so that rendering a page again
// does not wait on reading and decoding its pictures.
class ResourceFiles
{
public:
    static constexpr qint64 MostBytes = 32 * 1024 * 1024;

    // The picture (a QImage) or the style sheet's bytes of a local file; an empty QByteArray for
    // anything else.
    QVariant read(int type, const QString &path);

    // The bytes of a regular file up to MostBytes, opened without waiting on a pipe or device;
    // nothing when it is not one.
    static std::optional<QByteArray> readRegularFile(const QString &path);

private:
    struct Kept
    {
        int type = 0;
        QDateTime modified;
        qint64 size = -1;
        QVariant value;
    };
    QMutex m_lock;
    QHash<QString, Kept> m_kept;
};

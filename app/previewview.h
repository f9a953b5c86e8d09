#pragma once

#include <QDateTime>
#include <QHash>
#include <QTextBrowser>

// The preview dock's view: a text browser that keeps the pictures and style sheets it reads while
// their files stay as they are, so that rendering a page again does not wait on reading and decoding
// its pictures each time. Addresses reach it made absolute from the document's base address.
class PreviewView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    struct Kept
    {
        int type = 0;
        QDateTime modified;
        qint64 size = -1;
        QVariant value;
    };
    QHash<QString, Kept> m_kept;
};

#pragma once

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

// The preview dock's view: a page laid out once at the view's width and painted as it scrolls. A
// text browser would lay a new page out twice, once as it takes it and once more at its width, and
// a large table takes long each time. The pictures and style sheets a page names are kept while
// their files stay as they are, so that rendering the page again does not wait on reading and
// decoding them.
class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    // The page to show, laid out now; the view owns it from here on and lets the one before go. A
    // page's pictures are found through the view, so it must be the document's parent.
    void setDocument(QTextDocument *document);
    QTextDocument *document() const { return m_document; }
    // Shows nothing.
    void clear() { setDocument(nullptr); }

    // The link at a point of the viewport, as the page writes it; empty where there is none.
    QString anchorAt(const QPoint &point) const;
    // Scrolls to the place an <a name="name"> marks.
    void scrollToAnchor(const QString &name);

    // What the document asks for a picture or style sheet, its address made absolute from the
    // document's base address.
    Q_INVOKABLE QVariant loadResource(int type, const QUrl &name);

signals:
    void anchorClicked(const QUrl &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The scroll ranges for the page as it is laid out.
    void updateRanges();
    QPoint scrolled() const;

    QPointer<QTextDocument> m_document;
    QString m_pressedAnchor;
    struct Kept
    {
        int type = 0;
        QDateTime modified;
        qint64 size = -1;
        QVariant value;
    };
    QHash<QString, Kept> m_kept;
};

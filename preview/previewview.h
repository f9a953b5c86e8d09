#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

// The fallback preview's view: a page laid out elsewhere at the view's width, painted as it
// scrolls. The view never lays a page out itself (a complex page can take seconds): when its width
// changes it asks for the page again, and shows the one it has until then.
class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    // The page to show, already laid out; the view owns it from here on and lets the one before go.
    void setDocument(QTextDocument *document);
    QTextDocument *document() const { return m_document; }
    // Shows nothing but the one line, when given.
    void clear(const QString &message = QString());
    QString message() const { return m_message; }

    // The link at a point of the viewport, as the page writes it; empty where there is none.
    QString anchorAt(const QPoint &point) const;
    // Scrolls to the place an <a name="name"> marks.
    void scrollToAnchor(const QString &name);

    // The page's links, in the page's order: where each is in the document, its address and text.
    struct Link
    {
        int start = 0;
        int end = 0;
        QString address;
        QString text;
    };
    QList<Link> links() const;
    // The link Tab went to, -1 when none; Enter follows it.
    int focusedLink() const { return m_focusedLink; }
    // Follows a link as a click on it does.
    void followLink(int index);

signals:
    void anchorClicked(const QUrl &link);
    // The width pages are laid out at is another now.
    void widthChanged(int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab and Shift+Tab go from link to link, and on past the first and the last.
    bool focusNextPrevChild(bool next) override;

private:
    // The scroll ranges for the page as it is laid out.
    void updateRanges();
    QPoint scrolled() const;
    // Where a link is drawn, in the page's coordinates (its first line, where it wraps).
    QRectF linkRect(const Link &link) const;
    void focusLink(int index);

    QPointer<QTextDocument> m_document;
    QString m_message;
    QString m_pressedAnchor;
    int m_focusedLink = -1;
};

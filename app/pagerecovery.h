#pragma once

#include <QObject>
#include <QString>

#include <memory>

class MainFrame;
class PageWindow;
class RecoveryWatch;

namespace Recovery {
class Store;
class Writer;
} // namespace Recovery

// The frame's recovery copies: a watch on every open page while Options, Recovery copies is
// checked (it is at first; the choice is remembered), and at start-up the box that offers the
// copies a frame no longer running left.
class PageRecovery : public QObject
{
    Q_OBJECT

public:
    explicit PageRecovery(MainFrame *frame, const QString &folder);
    ~PageRecovery() override;

    bool isOn() const { return m_on; }
    // Off removes this frame's copies.
    void setOn(bool on);

    // Lists the copies of frames no longer running in one box, if there are any, and does what the
    // user answers.
    void offerLeftCopies();

    Recovery::Store &store() { return *m_store; }
    Recovery::Writer &writer() { return *m_writer; }

private:
    // Watches every page, or none and removes this frame's copies.
    void follow(bool on);
    RecoveryWatch *watch(PageWindow *page);

    MainFrame *m_frame;
    std::unique_ptr<Recovery::Store> m_store;
    std::unique_ptr<Recovery::Writer> m_writer;
    bool m_on = false;
    int m_next = 0;
};

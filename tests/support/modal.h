#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Answers the next real modal dialog once it is up.
template <typename Answer> void whenModal(Answer answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->deleteLater();
            timer->stop();
            answer(modal);
        }
    });
    timer->start();
}

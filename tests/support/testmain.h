#pragma once

#include "platform/application.h"
#include "support/recordingbrowser.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs a test object inside the program's own application object, on the offscreen platform
// unless another was asked for. The user's folders and settings stay untouched: the standard paths
// are Qt's test ones, and the settings live in a folder of the run's own, so every run starts from
// none. No web browser starts.
#define CORVANE_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        Application app(argc, argv);                                                                         \
        Application::setTitle(QStringLiteral("Corvane"));                                                    \
        QApplication::setQuitOnLastWindowClosed(false);                                                      \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        const QTemporaryDir settingsFolder;                                                                  \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());            \
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,                                  \
            settingsFolder.filePath(QStringLiteral("system")));                                              \
        /* Recovery copies go to the run's own state folder, never the user's. */                            \
        qputenv("XDG_STATE_HOME", QFile::encodeName(settingsFolder.filePath(QStringLiteral("state"))));      \
        NoBrowserInTests noBrowser;                                                                          \
        WebBrowser::install(&noBrowser);                                                                     \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

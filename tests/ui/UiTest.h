#pragma once
// What the window-layer tests share: a scripted driver whose failures are
// test failures, and a way to let the event loop finish what is waiting.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <string>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/ScriptedDriver.h"

namespace vq::test {

class Driver : public ScriptedDriver {
public:
    Driver()
    {
        setFailureHandler([](const std::string& m) { ADD_FAILURE() << "UI driver: " << m; });
    }
};

// Runs posted messages and pending events, and deletes the widgets of destroyed windows.
inline void settle()
{
    processPendingMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The folder of the screenshots in the build tree.
inline std::string screenshotDir()
{
#ifdef VQ_SCREENSHOT_DIR
    return VQ_SCREENSHOT_DIR;
#else
    return "screenshots";
#endif
}

} // namespace vq::test

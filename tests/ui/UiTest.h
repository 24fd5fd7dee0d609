#pragma once
// What the window-layer tests share: a scripted driver whose failures are
// test failures, a way to let the event loop finish what is waiting, and a
// search for an icon in a window's picture.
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
    // Performs the script's actions on the window one after another, and empties the script.
    void run(CWnd& window, Script& script)
    {
        for (const ScriptedAction& a : script.actions)
            act(window, a);
        script.actions.clear();
    }
};

// Runs posted messages and pending events, and deletes the widgets of destroyed windows.
inline void settle()
{
    processPendingMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lock keys and the status bar panes that show them, in the frames' order of indicators
// (the message pane, Kana, Caps Lock, Num Lock, Scroll Lock).
struct LockIndicator {
    Qt::Key key;
    int pane;
    const char* text;
};
inline constexpr LockIndicator kLockIndicators[] = {{Qt::Key_Kana_Lock, 1, "ｶﾅ"},
                                                    {Qt::Key_CapsLock, 2, "CAP"},
                                                    {Qt::Key_NumLock, 3, "NUM"},
                                                    {Qt::Key_ScrollLock, 4, "SCRL"}};

// True when every opaque pixel of part is found in image at one offset: an icon drawn unscaled.
inline bool containsImage(const QImage& image, const QImage& part)
{
    QImage big = image.convertToFormat(QImage::Format_ARGB32);
    QImage small = part.convertToFormat(QImage::Format_ARGB32);
    for (int y0 = 0; y0 + small.height() <= big.height(); ++y0)
        for (int x0 = 0; x0 + small.width() <= big.width(); ++x0) {
            bool same = true;
            for (int y = 0; y < small.height() && same; ++y)
                for (int x = 0; x < small.width() && same; ++x)
                    if (qAlpha(small.pixel(x, y)) == 255)
                        same = big.pixel(x0 + x, y0 + y) == small.pixel(x, y);
            if (same)
                return true;
        }
    return false;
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

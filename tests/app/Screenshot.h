#pragma once
// The pictures the application tests take of their windows, as the engineer
// would see them, written into the build tree's screenshot folder.
#include <QDir>
#include <QImage>
#include <QWidget>
#include <string>

#include "platform/ui/Wnd.h"
#include "tests/ui/UiTest.h"

namespace vq::test {

// The window's picture saved as NAME in the screenshot folder; false when it could not be written.
inline bool saveScreenshot(CWnd& w, const std::string& name) {
    QDir().mkpath(QString::fromStdString(screenshotDir()));
    return w.widget()->grab().toImage().save(QString::fromStdString(screenshotDir() + "/" + name));
}

} // namespace vq::test

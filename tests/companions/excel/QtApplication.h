#pragma once
// The one Qt application of the test program, made on first use (offscreen under CTest).
#include <QApplication>

namespace vqtest {

inline QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "excel_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

} // namespace vqtest

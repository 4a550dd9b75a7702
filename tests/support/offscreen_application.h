// The one Qt application of a test or benchmark program that paints without a display: made on
// first use, on the offscreen platform unless QT_QPA_PLATFORM names another.
#pragma once

#include <QCoreApplication>
#include <QtGlobal>

namespace fixture {

/// The program's application as App (QGuiApplication or QApplication), made on first use with
/// program as its name; nullptr when an application of a lesser class came first.
template <class App>
App* OffscreenApplication(const char* program) {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(program), nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static App application(argc, argv);
    }
    return qobject_cast<App*>(QCoreApplication::instance());
}

}  // namespace fixture

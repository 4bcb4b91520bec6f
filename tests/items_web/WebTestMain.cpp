// The web engine must be able to share OpenGL contexts with the application, which can
// only be asked for before the application exists; this program's own main does so and
// replaces the common one.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child run of a test that checks what happens when the attribute is missing.
    if (qEnvironmentVariableIsEmpty("FORMRUN_TEST_WITHOUT_SHARED_CONTEXTS"))
        QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

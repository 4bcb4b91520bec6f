#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // Widget tests draw offscreen: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

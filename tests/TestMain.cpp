#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole test binary, so widget tests and headless tests share a runner.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

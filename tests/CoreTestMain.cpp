#include <QGuiApplication>
#include <gtest/gtest.h>

// The runner of the headless tests in the core-only build: no widgets, so no QApplication. Report
// pages are still drawn (QtGui), on the offscreen platform.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Checks keyboard movement through a form by sending key presses to real widgets and asking
 * QApplication which one holds the focus. The fixture hands four line edits and a button to
 * installEnterNavigation() and waits for an active window; each test then sets its own starting
 * focus.
 */
#include "gui/KeyNavigation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class KeyNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            auto *edit = new QLineEdit(&window);
            edit->move(10, 10 + 30 * i);
            edits << edit;
        }
        ok = new QPushButton(QStringLiteral("&OK"), &window);
        ok->move(10, 200);
        // The list order is the navigation order, and ok is the stop after the last edit.
        installEnterNavigation({ edits[0], edits[1], edits[2], edits[3] }, ok);
        window.show();
        QApplication::setActiveWindow(&window);
        // Without an active window focusWidget() is null and the focus checks mean nothing, so
        // setup stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QList<QLineEdit *> edits;
    QPushButton *ok = nullptr;
};

} // namespace

TEST_F(KeyNavigationTest, EnterAndArrowsMoveThroughTheList)
{
    edits[0]->setFocus();
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
    QTest::keyClick(edits[1], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);
    QTest::keyClick(edits[2], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
    QTest::keyClick(edits[1], Qt::Key_Up);
    QTest::keyClick(edits[0], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), edits[0]) << "nothing before the first";

    // Controls that cannot take the focus are passed over; after the last comes the OK button.
    edits[2]->setEnabled(false);
    edits[1]->setFocus();
    QTest::keyClick(edits[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), edits[3]);
    QTest::keyClick(edits[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

TEST_F(KeyNavigationTest, OtherKeysAreLeftToTheControl)
{
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("ab"));
    QTest::keyClick(edits[0], Qt::Key_Left);
    // Typing "ab" leaves the cursor at 2, so a Left that reaches the edit puts it at 1.
    EXPECT_EQ(edits[0]->cursorPosition(), 1);
    // Plain Down would move to edits[1]; with Shift held the focus must stay.
    QTest::keyClick(edits[0], Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), edits[0]);
    EXPECT_EQ(edits[0]->text(), QStringLiteral("ab"));
}

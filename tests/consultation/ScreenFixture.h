#pragma once

#include "ConsultationFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWidget>

// Drives the real screens as a user does: mouse clicks on buttons and tabs, keys into the focused
// control. A fixture of screens takes these beside the data helpers of its headless fixture.
struct ScreenDriver {
    // Shows a screen as the active window, so that focus and key events reach it as they do a user's.
    static void showActive(QWidget &screen)
    {
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }

    // A click lands where the button is on screen, so the button must be showing. It lands near the
    // left edge, where a check box has its box.
    static void click(QAbstractButton *button)
    {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is not showing";
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }

    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 2000); }

    // A click on the page's tab: a change of page made by the user.
    static void clickTab(QTabWidget *pages, QWidget *page)
    {
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    }

    static void doubleClickRow(QTableView *grid, int row)
    {
        const QPoint at = row < 0 ? QPoint(5, grid->viewport()->height() - 5)
                                  : grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // Focuses the control and types into it, from the start of its text.
    static void type(QWidget *control, const QString &text)
    {
        control->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->home(false);
        keys(control, text);
    }

    // Types `text` at the caret; QTest's own typing takes ASCII only.
    static void keys(QWidget *control, const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(control, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, control, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }

    static QWidget *focused() { return QApplication::focusWidget(); }
};

// The register's and the catalogue's screens.
class ScreenFixture : public NoStrayErrorsFixture, protected ScreenDriver
{
};

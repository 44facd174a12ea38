#pragma once

#include "gui/DBGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

// The room a window has on the smallest screen the program is laid out for, 1024 x 768, with a
// taskbar of 40 pixels and a window frame (8 pixels a side, 31 for the title).
inline const QSize smallScreenRoom { 1024 - 16, 768 - 40 - 39 };

// `window` laid out at the least size its layout allows: that size fits smallScreenRoom, and on every
// page of its page controls no caption or button text is cut.
inline void expectFitsSmallScreen(QWidget &window)
{
    const QString name = window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
    SCOPED_TRACE(name.toStdString());
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), smallScreenRoom.width());
    EXPECT_LE(least.height(), smallScreenRoom.height());
    window.resize(least);
    const auto textsWhole = [&window] {
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            }
        }
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
            }
        }
    };
    const QList<QTabWidget *> pages = window.findChildren<QTabWidget *>();
    if (pages.isEmpty()) {
        QApplication::processEvents();
        textsWhole();
    }
    for (QTabWidget *page : pages) {
        const int was = page->currentIndex();
        for (int i = 0; i < page->count(); ++i) {
            page->setCurrentIndex(i);
            QApplication::processEvents();
            textsWhole();
        }
        page->setCurrentIndex(was);
    }
}

// The first `columns` columns of `grid` show whole at the window's present size.
inline void expectColumnsWhole(const DBGrid &grid, int columns)
{
    SCOPED_TRACE(grid.objectName().toStdString());
    EXPECT_LE(grid.horizontalHeader()->sectionPosition(columns - 1) + grid.columnWidth(columns - 1),
        grid.viewport()->width());
}

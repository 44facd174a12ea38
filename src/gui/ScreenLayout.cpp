/*
 * Helpers for building and placing screens: a title panel, bold text, captioned grid rows and two
 * ways of centering a window. Both centering functions use the available area of the window's
 * screen, which leaves out task bars, and fall back to the primary screen.
 */
#include "gui/ScreenLayout.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSize>
#include <QWidget>

QLabel *makeTitlePanel(const QString &title, QWidget *parent)
{
    auto *panel = new QLabel(title, parent);
    panel->setObjectName(QStringLiteral("Titulo"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setMinimumHeight(36);
    QFont font = panel->font();
    font.setBold(true);
    // Relative to the inherited font: 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    panel->setFont(font);
    return panel;
}

void centerOnScreen(QWidget &window)
{
    // The size must be settled first, since the centre is worked out from it.
    window.adjustSize();
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void sizeAndCenter(QWidget &window, const QSize &wanted)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    // Room for the frame the window manager adds around the window.
    const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(16, 40);
    // On an available area of 1366 by 728, a window not yet shown gets at most 1350 by 688.
    window.resize(wanted.boundedTo(available.size() - frame));
    QRect placed = window.frameGeometry();
    // Before the window is shown its frame geometry may lack the frame, so the estimated size is
    // put in before centering.
    placed.setSize(window.size() + frame);
    placed.moveCenter(available.center());
    window.move(placed.topLeft());
}

void makeBold(QWidget &widget)
{
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
}

void addCaptionedControl(QGridLayout &grid, int row, int column, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, control->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An "&" accelerator in the caption moves the focus to the control.
    label->setBuddy(control);
    grid.addWidget(label, row, column);
    // Each pair takes two grid columns, so a second pair in the same row starts at column + 2 or
    // later.
    grid.addWidget(control, row, column + 1);
}

#pragma once

#include <QIcon>
#include <QPushButton>

// Pictures for the buttons of the screens, drawn in code.
enum class IconKind {
    Orders,
    Transmit,
    Update,
    Clients,
    Products,
    Statistics,
    Exit,
    Ok,
    Cancel,
    New,
    Edit,
    Save,
    Delete,
    Search,
    Filter,
    Print,
    Mail,
    First,
    Prior,
    Next,
    Last,
};

QIcon makeIcon(IconKind kind);

// A push button with a picture and a caption (an "&" marks the accelerator).
QPushButton *makeButton(IconKind kind, const QString &caption, QWidget *parent = nullptr);

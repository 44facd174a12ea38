#pragma once

#include "platform/Dialogs.h"

// The program's real dialogs: Qt message boxes, input dialog and file chooser with the program's
// captions and buttons.
Dialogs &messageBoxDialogs();

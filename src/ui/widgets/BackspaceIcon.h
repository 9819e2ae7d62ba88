#pragma once

#include <QIcon>

// The icon of a key that deletes the character before the caret: the icon
// theme's own where it has one, or else the drawn one.
QIcon BackspaceIcon();
// An arrow-shaped tag pointing left with a cross in it, drawn at any size with
// no look-up in the icon theme.
QIcon DrawnBackspaceIcon();

#pragma once

#include <QIcon>

// The icon of a key that deletes the character before the caret: the icon
// theme's own where it has one, or else a drawn one, an arrow-shaped tag
// pointing left with a cross in it.
QIcon BackspaceIcon();

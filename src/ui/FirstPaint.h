#pragma once

#include <functional>

class QWidget;

// Runs the work once the window has first been painted and that paint has
// reached the screen: for what start-up need not wait for, such as looking an
// icon up in the icon theme, which takes milliseconds that the learner would
// otherwise wait for the window.
void AfterFirstPaint(QWidget& window, std::function<void()> work);

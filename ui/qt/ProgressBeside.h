// A download's progress bar beside a control (the status box): the percentage and the time
// left, estimated from the pace so far. The control gives up the room the bar takes while it
// shows and gets it back afterwards; its text is not touched.
#pragma once

#include <cstdint>

class QWidget;

namespace ui {

// done of total beside control; a total of 0 or less takes the bar away.
void ShowProgressBeside(QWidget* control, std::int32_t done, std::int32_t total);

} // namespace ui

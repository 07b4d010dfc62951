// Everything a run touches outside itself, owned by main (or by a test).
#pragma once

#include "console/clock.h"
#include "console/file_system.h"
#include "console/keyboard.h"
#include "console/line_sink.h"
#include "console/screen.h"

namespace pakstat {

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& files;  // the board's directory
  Clock& clock;
  PrintQueue& printer_port;  // where the printer's bytes go
};

}  // namespace pakstat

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
  // Threads that read the log ahead besides the one that analyses it; with
  // none, it is read line by line (read_ahead.h: reading_threads()).
  unsigned reading_threads;
};

}  // namespace pakstat

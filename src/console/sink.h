// A place text goes to, with its current column, and the operations every
// layout of the program is written in.
#pragma once

#include <string_view>

namespace pakstat {

enum class Sep { stay, newline };

// A sink wraps at its own width (0 = none). After a character in the last
// column the column is width + 1: the next character starts a new line, a
// line end there only ends the line.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual int width() const = 0;
  virtual int column() const = 0;
  virtual void write(std::string_view text) = 0;
  virtual void line_end() = 0;
  // The byte that starts a new printed sheet, counted as a column as any other.
  virtual void sheet_break() { write("\f"); }
};

void put_text(Sink& sink, std::string_view text, Sep sep);
void put_number(Sink& sink, double value, Sep sep);
void put_using(Sink& sink, std::string_view format, double value, Sep sep);
void tab_to(Sink& sink, int column);
void end_line(Sink& sink);
void centre_line(Sink& sink, std::string_view text);
void form_feed(Sink& sink);

// Column at which centre_line starts a text of this length.
int centre_column(int length);

}  // namespace pakstat

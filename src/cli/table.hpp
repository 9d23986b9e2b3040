// The writing of rows, aligned under headers or tab-separated, through an
// output buffer of its own: the format is chosen once, for the whole table.
#ifndef XTALCALC_CLI_TABLE_HPP_
#define XTALCALC_CLI_TABLE_HPP_

#include <cstddef>
#include <ostream>

#include "dialogue/dialogue.hpp"
#include "cli/row.hpp"

namespace xtalcalc::cli {

// Writes `text` to `out`, and flushes it where `and_flush`; a stream that
// cannot be written fails `outcome` with status 2 and the system's reason.
void write_out(std::ostream& out, const char* text, std::size_t size, Outcome& outcome, bool and_flush);

class Table {
 public:
  // Rows tab-separated without headers where `tsv`, but for one line of the
  // first row's column names where `names`; else aligned. Angles in radians
  // where `in_radians`, else in degrees.
  Table(std::ostream& out, bool tsv, bool in_radians, bool names = false);

  void write(const Row& row);

  // Hands what is buffered to the stream and flushes it.
  void flush() { deliver(true); }

  // Whether the output has been written: status 2 and why, once it has not.
  const Outcome& written() const { return lost; }

 private:
  struct Kind {
    const Question* question;
    bool read, four;
    bool operator!=(const Kind& k) const { return question != k.question || read != k.read || four != k.four; }
  };

  void deliver(bool and_flush);
  void header(const Row& row);
  void text(const char* s, std::size_t size);
  void text(const char* s);
  void field(const char* s, std::size_t size, std::size_t width, std::size_t shown);
  template <class Write>
  void in_place(std::size_t width, Write write);
  void integer(i64 n, std::size_t width);
  void number(double x);
  void index_names(const Row& row, bool results);

  std::ostream& out;
  const bool tsv, in_radians, names;
  bool any = false;  // a row has been written
  Kind last = {};
  Outcome lost;
  std::size_t used = 0;
  char buffer[1 << 16];
};

}  // namespace xtalcalc::cli

#endif

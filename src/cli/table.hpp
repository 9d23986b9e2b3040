// The writing of rows, aligned under headers or tab-separated, through the
// output's writer: the format is chosen once, for the whole table.
#ifndef XTALCALC_CLI_TABLE_HPP_
#define XTALCALC_CLI_TABLE_HPP_

#include <ostream>
#include <string>

#include "cli/row.hpp"
#include "format/writer.hpp"

namespace xtalcalc::cli {

class Table {
 public:
  // Rows tab-separated without headers where `tsv`, but for one line of the
  // first row's column names where `names`; else aligned. Angles in radians
  // where `in_radians`, else in degrees.
  Table(std::ostream& out, bool tsv, bool in_radians, bool names = false);

  void write(const Row& row);

  // Hands what is buffered to the stream and flushes it.
  void flush() { w.flush(); }

  // Whether the output has been lost, and why.
  bool lost() const { return w.lost(); }
  const std::string& problem() const { return w.problem(); }

 private:
  struct Kind {
    const Question* question;
    bool read, four;
    bool operator!=(const Kind& k) const { return question != k.question || read != k.read || four != k.four; }
  };

  void header(const Row& row);
  void index_names(const Row& row, bool results);

  Writer w;
  const bool in_radians, names;
  bool any = false;  // a row has been written
  Kind last = {};
};

}  // namespace xtalcalc::cli

#endif

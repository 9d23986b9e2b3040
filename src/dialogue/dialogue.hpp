// The console dialogue of one run: banner, crystal system, cell, calculation
// menu, indices, one result and the echo of the cell.
#ifndef XTALCALC_DIALOGUE_HPP_
#define XTALCALC_DIALOGUE_HPP_

#include <istream>
#include <ostream>
#include <string>
#include <utility>

namespace xtalcalc {

// How a run ended: status 0 when it printed a result, 1 when its answers were
// read but give none, 2 when they could not be read or the output could not
// be written. For 1 and 2, `problem` says what went wrong and at which
// question, on one line without a line end.
struct Outcome {
  int status = 0;
  std::string problem;

  // Keeps the first problem of the gravest kind met: 2 before 1.
  void fail(int grave, std::string what) {
    if (grave > status) status = grave, problem = std::move(what);
  }
};

// Runs the whole dialogue, reading the answers from `in` and writing to `out`.
// Every question is asked once and no answer is rejected: the run always ends
// with the echo of the cell. After the first answer that cannot be read the
// remaining prompts are written without waiting, and every later answer
// reads 0. A run that does not end with status 0 shows nan as its result.
// Integers are read as C literals (010 is 8): the basefield of `in` is unset.
Outcome run_dialogue(std::istream& in, std::ostream& out);

// Flushes `out`; if it cannot be written, fails `outcome` with status 2 and
// the system's reason.
void flush(std::ostream& out, Outcome& outcome);

}  // namespace xtalcalc

#endif

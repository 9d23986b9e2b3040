// The console dialogue of one run: banner, crystal system, cell, calculation
// menu, indices, one result and the echo of the cell.
#ifndef XTALCALC_DIALOGUE_DIALOGUE_HPP_
#define XTALCALC_DIALOGUE_DIALOGUE_HPP_

#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "format/input.hpp"

namespace xtalcalc {

// How a run ended: status 0 when it printed a result, 1 when its first
// mistake is in answers that were read but give none, 2 when it is in
// answers that could not be read, or when the output could not be written.
// For 1 and 2, `problem` says what went wrong and at which question, on one
// line without a line end.
struct Outcome {
  int status = 0;
  std::string problem;
  int answer = 0;       // the answer that `problem` is about, counted from 1 in the order asked; 0 for none
  bool written = true;  // false once the output could not be written

  // Keeps the first mistake in the answers: the one about the earliest
  // answer, and of two about one answer the one that could not be read (2),
  // for what was read of it is not what was typed. What a mistake makes of
  // the answers after it is not a mistake of its own. Problems about no
  // answer in particular (about 0, as on the command line) keep the first of
  // the gravest kind.
  void fail(int grave, std::string what, int about = 0) {
    if (!written) return;
    if (status == 0 || about < answer || (about == answer && grave > status))
      status = grave, problem = std::move(what), answer = about;
  }

  // Output that could not be written is told whatever came before.
  void lost(std::string what) {
    if (written) status = 2, problem = std::move(what), written = false;
  }
};

// Runs the whole dialogue, reading the answers from `in` and writing to `out`.
// Every question is asked once and no answer is rejected: the run always ends
// with the echo of the cell. After the first answer that cannot be read the
// remaining prompts are written without waiting, and every later answer
// reads 0. A run that does not end with status 0 shows nan as its result.
// The outcome tells the first mistake, whether the answers come one a line
// or all on one: only what is left on the line of the last answer depends
// on that.
// Integers are read as C literals (010 is 8): the basefield of `in` is unset.
// Input that cannot be read ends the answers as the end of the input does,
// with its own diagnostic; `failed`, if given, tells such a read where the
// stream buffer returns end-of-file for it (see ReadFailure).
Outcome run_dialogue(std::istream& in, std::ostream& out, ReadFailure failed = nullptr);

// Flushes `out`; if it cannot be written, `outcome` has lost it, with the
// system's reason.
void flush(std::ostream& out, Outcome& outcome);

}  // namespace xtalcalc

#endif

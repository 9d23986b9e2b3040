// How a run ended, and its output's flush, for the dialogue and the command
// line alike.
#ifndef XTALCALC_FORMAT_OUTCOME_HPP_
#define XTALCALC_FORMAT_OUTCOME_HPP_

#include <ostream>
#include <string>
#include <utility>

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

// Flushes `out`; if it cannot be written, `outcome` has lost it, with the
// system's reason.
void flush(std::ostream& out, Outcome& outcome);

}  // namespace xtalcalc

#endif

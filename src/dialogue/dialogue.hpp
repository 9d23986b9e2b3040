// The console dialogue of one run: banner, crystal system, cell, calculation
// menu, indices, one result and the echo of the cell.
#ifndef XTALCALC_DIALOGUE_DIALOGUE_HPP_
#define XTALCALC_DIALOGUE_DIALOGUE_HPP_

#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "format/input.hpp"
#include "format/outcome.hpp"

namespace xtalcalc::dialogue {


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


}  // namespace xtalcalc::dialogue

#endif

// The console dialogue of one run: banner, crystal system, cell, calculation
// menu, indices, one result and the echo of the cell.
#ifndef XTALCALC_DIALOGUE_HPP_
#define XTALCALC_DIALOGUE_HPP_

#include <istream>
#include <ostream>

namespace xtalcalc {

// Runs the whole dialogue, reading the answers from `in` and writing to `out`.
// `in` is tied to `out`, so every prompt is flushed before its answer is read.
// A failed read is not reported: the stream stays failed, the remaining prompts
// are written without waiting, and the run ends with the echo of the cell.
void run_dialogue(std::istream& in, std::ostream& out);

}  // namespace xtalcalc

#endif

// xtalcalc with arguments: --help, --version, or one cell and a list of
// questions, from the operands or from standard input, answered as a table.
#ifndef XTALCALC_CLI_COMMAND_LINE_HPP_
#define XTALCALC_CLI_COMMAND_LINE_HPP_

#include <istream>
#include <ostream>

#include "format/input.hpp"

namespace xtalcalc::cli {

// Runs the command line argv[1] ... argv[argc - 1] and returns the exit
// status: 0 when every question is answered, 1 when some have no answer or
// the cell is impossible, 2 when some could not be read, the command line is
// malformed, the input could not be read (the rows of the lines before are
// written) or the output could not be written. The diagnostics go to `err`,
// one line each. `failed`, if given, tells a read of `in` that failed where
// the stream buffer returns end-of-file for it (see ReadFailure). Where
// `at_terminal`, `in` is a terminal, and a line on `err` says, before the
// questions are read from it, what it reads and how to end it.
int run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
        const ReadFailure& failed = nullptr, bool at_terminal = false);

}  // namespace xtalcalc::cli

#endif

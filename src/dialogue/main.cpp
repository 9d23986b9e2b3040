// xtalcalc: one run of the dialogue on the console, or --help or --version.
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "dialogue.hpp"

namespace {

const char* const usage =
    "Usage: xtalcalc [--help | --version]\n"
    "\n"
    "Interplanar spacings and the angles between planes and between zone axes,\n"
    "for the seven crystal systems. xtalcalc asks for the crystal system, its\n"
    "cell, the calculation and the indices, then prints one result and the cell.\n"
    "Answers are typed at the prompts or piped on standard input:\n"
    "\n"
    "  echo 1 4 1 1 1 0 | xtalcalc    the spacing of (1 1 0) in a cubic cell, a = 4\n"
    "\n"
    "Exit status: 0 when a result is printed; 1 when the answers give none (a\n"
    "system or calculation not on the menu, an edge or angle that no cell has,\n"
    "indices 0 0 0, angles for a rhombohedral cell); 2 when the answers cannot be\n"
    "read (the input ends, an answer is not a number or is out of range, answers\n"
    "are left over on the last line). Then one line on standard error says why.\n"
    "\n"
    "The manual: man xtalcalc\n";

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) {
    const std::string option = argv[1];
    if (argc == 2 && option == "--help") {
      std::cout << usage;
      return 0;
    }
    if (argc == 2 && option == "--version") {
      std::cout << "xtalcalc " XTALCALC_VERSION "\n";
      return 0;
    }
    const bool known = option == "--help" || option == "--version";
    std::cerr << "xtalcalc: unknown argument '" << argv[known ? 2 : 1]
              << "': the only options are --help and --version\n";
    return 2;
  }

  const xtalcalc::Outcome outcome = xtalcalc::run_dialogue(std::cin, std::cout);
  std::cout.flush();
  if (outcome.status != 0) {
    // At a terminal the echo of the cell ends without a line end: the
    // diagnostic starts a line of its own.
    if (isatty(1) && isatty(2)) std::cerr << '\n';
    std::cerr << "xtalcalc: " << outcome.problem << '\n';
  }
  return outcome.status;
}

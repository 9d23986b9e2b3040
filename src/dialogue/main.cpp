// xtalcalc: one run of the dialogue on the console, or --help or --version.
#include <iostream>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dialogue.hpp"
#include "reader.hpp"

namespace {

// Turns the command line into one Outcome and reports it. With no argument the dialogue runs on
// standard input and output; with one or more, option answers and no input is read. Either way
// main makes the outcome's status the exit code and, where it is not 0, writes the outcome's
// problem to standard error.
const char* const usage =
    "Usage: xtalcalc [--help | -h | --version]\n"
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
    "indices 0 0 0, angles for a rhombohedral cell); 2 when the input could not\n"
    "be read (it ends, an answer is not a number or is out of range, answers are\n"
    "left over on the last line) or the output could not be written. Then the\n"
    "result shows nan, and one line on standard error tells the first mistake.\n"
    "\n"
    "The manual: man xtalcalc\n";

// Whether standard error shows right after the output, which ends without a
// line end: both are terminals, or both go to one file or pipe.
bool errors_follow_output() {
#ifdef _WIN32
  if (_isatty(1) && _isatty(2)) return true;
  // One handle value for both streams settles the matter for a pipe as well as a file; unequal
  // handles can still lead to one file.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
  if (out == err) return true;
  BY_HANDLE_FILE_INFORMATION o, e;
  // The volume serial number and both halves of the file index together identify a file. Only disk
  // files are compared so, and a query that fails counts as different.
  return GetFileType(out) == FILE_TYPE_DISK && GetFileType(err) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(out, &o) && GetFileInformationByHandle(err, &e) &&
         o.dwVolumeSerialNumber == e.dwVolumeSerialNumber && o.nFileIndexHigh == e.nFileIndexHigh &&
         o.nFileIndexLow == e.nFileIndexLow;
#else
  if (isatty(1) && isatty(2)) return true;
  struct stat out, err;
  // Inode numbers are unique only within a device, so both must agree. This covers pipes too; a
  // closed descriptor makes fstat fail and gives false.
  return fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
#endif
}

// --help (-h) or --version, alone.
xtalcalc::Outcome option(int argc, char* argv[]) {
  xtalcalc::Outcome outcome;
  const std::string given = argv[1];
  const bool help = given == "--help" || given == "-h";
  // The first argument is judged before the count: "--foo --help" is told as unknown "--foo",
  // "--help x" as extra "x".
  if (!help && given != "--version") {
    outcome.fail(2, "unknown argument " + xtalcalc::quoted(given) + ": the options are --help (-h) and --version", 0);
  } else if (argc > 2) {
    outcome.fail(2, "extra argument " + xtalcalc::quoted(argv[2]) + " after " + xtalcalc::quoted(given) +
                        ": give --help, -h or --version alone", 0);
  } else {
    // XTALCALC_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    std::cout << (help ? usage : "xtalcalc " XTALCALC_VERSION "\n");
    xtalcalc::flush(std::cout, outcome);
  }
  return outcome;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The answers are read through the C++ streams alone.
  std::ios_base::sync_with_stdio(false);
  const xtalcalc::Outcome outcome = argc > 1 ? option(argc, argv) : xtalcalc::run_dialogue(std::cin, std::cout);
  // The dialogue's last line, the cell's angles, has no line end, so without the added one the
  // message would run on from gamma's value.
  if (outcome.status != 0)
    std::cerr << (errors_follow_output() ? "\n" : "") + ("xtalcalc: " + outcome.problem) + "\n";
  return outcome.status;
}

// xtalcalc: one run of the dialogue on the console without arguments, the
// command line with them.
#include <cerrno>
#include <cstdio>
#include <iostream>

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

#include "cli/command_line.hpp"
#include "dialogue/dialogue.hpp"

namespace {

// Whether standard error shows right after the output, which ends without a
// line end: both are terminals, or both go to one file or pipe.
bool errors_follow_output() {
#ifdef _WIN32
  if (_isatty(1) && _isatty(2)) return true;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
  if (out == err) return true;
  BY_HANDLE_FILE_INFORMATION o, e;
  return GetFileType(out) == FILE_TYPE_DISK && GetFileType(err) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(out, &o) && GetFileInformationByHandle(err, &e) &&
         o.dwVolumeSerialNumber == e.dwVolumeSerialNumber && o.nFileIndexHigh == e.nFileIndexHigh &&
         o.nFileIndexLow == e.nFileIndexLow;
#else
  if (isatty(1) && isatty(2)) return true;
  struct stat out, err;
  return fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
#endif
}

// Whether standard input is a terminal, where the questions are typed.
bool input_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(0) != 0;
#endif
}

// A read of standard input that failed, as the C library holds it on stdin:
// the C++ libraries that read std::cin through stdin (libc++, MSVC's) return
// end-of-file for it, errno set by the read.
int stdin_failure() { return std::ferror(stdin) ? (errno > 0 ? errno : -1) : 0; }

}  // namespace

int main(int argc, char* argv[]) {
  // The answers are read through the C++ streams alone.
  std::ios_base::sync_with_stdio(false);
  if (argc > 1)
    return xtalcalc::cli::run(argc, argv, std::cin, std::cout, std::cerr, stdin_failure, input_is_terminal());
  const xtalcalc::Outcome outcome = xtalcalc::dialogue::run_dialogue(std::cin, std::cout, stdin_failure);
  if (outcome.status != 0)
    std::cerr << (errors_follow_output() ? "\n" : "") + ("xtalcalc: " + outcome.problem) + "\n";
  return outcome.status;
}

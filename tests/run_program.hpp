// Runs the built xtalcalc with the given answers on its standard input and
// returns what it wrote to standard output and standard error and how it ended.
#ifndef XTALCALC_TESTS_RUN_PROGRAM_HPP_
#define XTALCALC_TESTS_RUN_PROGRAM_HPP_

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace test {

struct Outcome {
  std::string out;  // standard output
  std::string err;  // standard error
  int status;       // the exit status, or 128 + the signal that ended it
};

namespace detail {

inline std::string temp_path(const char* what) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/xtalcalc-" + what + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return path;
}

inline std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace detail

// The answers, standard output and standard error all go through files rather
// than pipes, so that a program that stops reading early cannot block the test.
inline Outcome run_xtalcalc(const std::string& answers, const std::vector<std::string>& args = {}) {
  const std::string in = detail::temp_path("in"), out = detail::temp_path("out"),
                    err = detail::temp_path("err");
  std::ofstream(in, std::ios::binary) << answers;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  std::string program = XTALCALC_BINARY;
  std::vector<std::string> words = args;
  std::vector<char*> argv = {program.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " XTALCALC_BINARY);
  int status = 0;
  waitpid(pid, &status, 0);

  Outcome run{detail::slurp(out), detail::slurp(err),
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
  for (const std::string& path : {in, out, err}) unlink(path.c_str());
  return run;
}

}  // namespace test

#endif

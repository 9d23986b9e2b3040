// Runs the built xtalcalc with the given answers on its standard input and
// returns what it wrote to standard output and how it ended.
#ifndef XTALCALC_TESTS_RUN_PROGRAM_HPP_
#define XTALCALC_TESTS_RUN_PROGRAM_HPP_

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

extern char** environ;

namespace test {

struct Outcome {
  std::string out;
  int status;  // the exit status, or 128 + the signal that ended it
};

// The answers go through a file rather than a pipe, so that a program that
// stops reading early cannot block the test.
inline Outcome run_xtalcalc(const std::string& answers) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/xtalcalc-answers-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  for (std::size_t done = 0; done < answers.size();) {
    const ssize_t n = write(fd, answers.data() + done, answers.size() - done);
    if (n <= 0) throw std::runtime_error("write failed");
    done += std::size_t(n);
  }
  close(fd);

  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  posix_spawn_file_actions_addclose(&actions, pipefd[1]);
  char program[] = XTALCALC_BINARY;
  char* argv[] = {program, nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (spawned != 0) throw std::runtime_error("cannot run " XTALCALC_BINARY);

  Outcome run{{}, -1};
  char buffer[65536];
  for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, std::size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  unlink(path.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace test

#endif

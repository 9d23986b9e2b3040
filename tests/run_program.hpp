// Runs the built xtalcalc with the given answers on its standard input and
// returns what it wrote to standard output and standard error and how it ended.
// On POSIX systems through posix_spawn, on Windows through CreateProcess.
#ifndef XTALCALC_TESTS_RUN_PROGRAM_HPP_
#define XTALCALC_TESTS_RUN_PROGRAM_HPP_

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

struct Outcome {
  std::string out;  // standard output
  std::string err;  // standard error
  int status;       // the exit status, or on POSIX 128 + the signal that ended it
};

namespace detail {

inline std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#ifdef _WIN32

// A new empty file of its own in the temporary folder.
inline std::string temp_path(const char* what) {
  char dir[MAX_PATH + 1], path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof dir, dir);
  if (length == 0 || length > sizeof dir || GetTempFileNameA(dir, what, 0, path) == 0)
    throw std::runtime_error("cannot make a temporary file");
  return path;
}

// The standard streams of the program are text: each line ends in "\r\n".
inline std::string unix_line_ends(std::string text) {
  std::string::size_type to = 0;
  for (std::string::size_type from = 0; from < text.size(); ++from)
    if (!(text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n')) text[to++] = text[from];
  text.resize(to);
  return text;
}

// One word of a command line, quoted as the C runtime splits it again:
// backslashes are literal except before a quote, where they are doubled.
inline std::string quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string text = "\"";
  std::string::size_type backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}

inline HANDLE inheritable(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE file = CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &inherit,
                                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return file;
}

inline int run(const std::string& program, const std::vector<std::string>& args, const std::string& in,
               const std::string& out, const std::string& err) {
  std::string command = quoted(program);
  for (const std::string& a : args) command += " " + quoted(a);
  const HANDLE handles[] = {inheritable(in, false), inheritable(out, true), inheritable(err, true)};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  PROCESS_INFORMATION process = {};
  // Under wine a start now and then fails for no reason of the program's
  // (seen once in some thousands): it is tried again before the test fails.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(100);
    started = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process);
    if (!started) error = GetLastError();
  }
  for (HANDLE h : handles) CloseHandle(h);
  if (!started) throw std::runtime_error("cannot run " + program + ": error " + std::to_string(error));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(status);
}

#else

inline std::string temp_path(const char* what) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/xtalcalc-" + what + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return path;
}

inline std::string unix_line_ends(std::string text) { return text; }

inline int run(const std::string& program, const std::vector<std::string>& args, const std::string& in,
               const std::string& out, const std::string& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

}  // namespace detail

// The answers, standard output and standard error all go through files rather
// than pipes, so that a program that stops reading early cannot block the test.
inline Outcome run_xtalcalc(const std::string& answers, const std::vector<std::string>& args = {}) {
  const std::string in = detail::temp_path("in"), out = detail::temp_path("out"),
                    err = detail::temp_path("err");
  std::ofstream(in, std::ios::binary) << answers;
  const int status = detail::run(XTALCALC_BINARY, args, in, out, err);
  Outcome run{detail::unix_line_ends(detail::slurp(out)), detail::unix_line_ends(detail::slurp(err)), status};
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return run;
}

}  // namespace test

#endif

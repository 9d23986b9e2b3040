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
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

struct Outcome {
  std::string out;  // standard output, and standard error too where they share a file
  std::string err;  // standard error
  int status;       // the exit status, or on POSIX 128 + the signal that ended it
};

// Where the program's standard output goes.
enum class Output {
  own_file,     // a file of its own
  shared_file,  // one file with standard error, as after 2>&1
  shared_pipe,  // one pipe with standard error, as after 2>&1 | cat (POSIX only)
  device_full,  // /dev/full, where every write fails (POSIX only)
  closed,       // nowhere: the descriptor is closed (POSIX only)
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

// The C runtime takes its locale from the system, whatever `locale` says.
inline int run(const std::string& program, const std::vector<std::string>& args, const std::string& in,
               const std::string& out, const std::string& err, Output output, const std::string& /*locale*/) {
  if (output != Output::own_file && output != Output::shared_file)
    throw std::runtime_error("no such output on Windows");
  std::string command = quoted(program);
  for (const std::string& a : args) command += " " + quoted(a);
  const HANDLE handles[] = {inheritable(in, false), inheritable(out, true), inheritable(err, true)};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = output == Output::shared_file ? handles[1] : handles[2];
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

// Pointers to the words, for argv or envp: null-terminated.
inline std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

// This program's environment with LC_ALL set to `locale`.
inline std::vector<std::string> environment(const std::string& locale) {
  std::vector<std::string> variables = {"LC_ALL=" + locale};
  for (char** v = environ; *v != nullptr; ++v)
    if (std::strncmp(*v, "LC_ALL=", 7) != 0) variables.push_back(*v);
  return variables;
}

// A pseudo-terminal: its master end, and its slave end, held open so that
// the terminal stays, with what was typed or shown, while the program runs.
struct Terminal {
  int master = -1, slave = -1;
  std::string name;
};

inline Terminal open_terminal() {
  Terminal t;
  t.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0 || ptsname(t.master) == nullptr)
    throw std::runtime_error("cannot open a pseudo-terminal");
  t.name = ptsname(t.master);
  t.slave = open(t.name.c_str(), O_RDWR | O_NOCTTY);
  return t;
}

inline void close_terminal(const Terminal& t) {
  close(t.slave);
  close(t.master);
}

// Starts the program, its environment this one's with LC_ALL set to
// `locale`, its standard input the file at `in` (closed where `in` is
// empty), and returns its process id; for Output::shared_pipe, `from_pipe`
// is the end of the pipe to read its output from.
inline pid_t start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
                   const std::string& out, const std::string& err, Output output, const std::string& locale,
                   int& from_pipe) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in.empty())
    posix_spawn_file_actions_addclose(&actions, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  int pipe_ends[2] = {-1, -1};
  if (output == Output::shared_pipe) {
    if (pipe(pipe_ends) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  } else if (output == Output::closed) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, output == Output::device_full ? "/dev/full" : out.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
  }
  if (output == Output::shared_file || output == Output::shared_pipe)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> words = {program}, variables = environment(locale);
  words.insert(words.end(), args.begin(), args.end());
  pid_t pid;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers(words).data(), pointers(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0) close(pipe_ends[1]);
  from_pipe = pipe_ends[0];
  if (spawned != 0) throw std::runtime_error("cannot run " + program);
  return pid;
}

// The exit status, or 128 + the signal that ended the program.
inline int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

inline int run(const std::string& program, const std::vector<std::string>& args, const std::string& in,
               const std::string& out, const std::string& err, Output output, const std::string& locale) {
  int from_pipe;
  const pid_t pid = start(program, args, in, out, err, output, locale, from_pipe);
  if (from_pipe >= 0) {
    // What comes through the pipe, up to the program's end, is kept in `out`.
    std::ofstream kept(out, std::ios::binary);
    char chunk[4096];
    for (ssize_t n; (n = read(from_pipe, chunk, sizeof chunk)) > 0;) kept.write(chunk, n);
    close(from_pipe);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return exit_status(status);
}

#endif

}  // namespace detail

// The answers, standard output and standard error all go through files rather
// than pipes, so that a program that stops reading early cannot block the test.
// On POSIX systems the program runs in the C library's `locale` (LC_ALL),
// whatever the locale of the tests; on Windows in the system's.
inline Outcome run_xtalcalc(const std::string& answers, const std::vector<std::string>& args = {},
                            Output output = Output::own_file, const std::string& locale = "C") {
  const std::string in = detail::temp_path("in"), out = detail::temp_path("out"),
                    err = detail::temp_path("err");
  std::ofstream(in, std::ios::binary) << answers;
  const int status = detail::run(XTALCALC_BINARY, args, in, out, err, output, locale);
  Outcome run{detail::unix_line_ends(detail::slurp(out)), detail::unix_line_ends(detail::slurp(err)), status};
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return run;
}

#ifndef _WIN32
// Runs the built xtalcalc with the given answers, in the C locale, and its
// standard output in a file that it may write up to `limit` bytes of
// (RLIMIT_FSIZE): each write beyond fails with EFBIG, SIGXFSZ, which would
// end the program instead, being ignored.
inline Outcome run_with_file_limit(const std::string& answers, rlim_t limit) {
  const std::string in = detail::temp_path("in"), out = detail::temp_path("out"), err = detail::temp_path("err");
  std::ofstream(in, std::ios::binary) << answers;
  std::vector<std::string> words = {XTALCALC_BINARY}, variables = detail::environment("C");
  const std::vector<char*> argv = detail::pointers(words), envp = detail::pointers(variables);
  const pid_t pid = fork();
  if (pid == 0) {
    const int files[] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_TRUNC),
                         open(err.c_str(), O_WRONLY | O_TRUNC)};
    for (int fd = 0; fd < 3; ++fd) dup2(files[fd], fd), close(files[fd]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) == 0) execve(XTALCALC_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) throw std::runtime_error("cannot fork");
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome run{detail::slurp(out), detail::slurp(err), detail::exit_status(status)};
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  return run;
}

// Standard inputs that cannot be read, for run_with_input: a directory, and
// a closed descriptor (the path empty), with the errno each read gives.
struct UnreadableInput {
  const char* why;
  std::string path;
  int error;
};
inline const UnreadableInput unreadable_inputs[] = {{"a directory", "/", EISDIR}, {"closed", "", EBADF}};

// Runs the built xtalcalc with the given arguments, in the C locale, its
// standard input the file or directory at `path`, or closed where `path` is
// empty, and its output and errors in files.
inline Outcome run_with_input(const std::string& path, const std::vector<std::string>& args = {}) {
  const std::string out = detail::temp_path("out"), err = detail::temp_path("err");
  const int status = detail::run(XTALCALC_BINARY, args, path, out, err, Output::own_file, "C");
  Outcome run{detail::slurp(out), detail::slurp(err), status};
  for (const std::string& p : {out, err}) std::remove(p.c_str());
  return run;
}

// Runs the built xtalcalc with the given arguments and its standard input at
// a terminal (a pseudo-terminal) where `typed` is typed, "\x04" for Ctrl-D,
// and its output and errors in files. A program still waiting for input
// `seconds` after is stopped, and its status is then -1.
inline Outcome run_typed_at_terminal(const std::string& typed, const std::vector<std::string>& args = {},
                                     int seconds = 10) {
  const detail::Terminal terminal = detail::open_terminal();
  const std::string out = detail::temp_path("out"), err = detail::temp_path("err");
  if (write(terminal.master, typed.data(), typed.size()) != ssize_t(typed.size()))
    throw std::runtime_error("cannot type at the pseudo-terminal");
  int from_pipe;
  const pid_t pid = detail::start(XTALCALC_BINARY, args, terminal.name, out, err, Output::own_file, "C", from_pipe);
  const int most = 100 * seconds;
  int status = 0, waited = 0;
  for (; waited < most && waitpid(pid, &status, WNOHANG) == 0; ++waited) usleep(10000);
  if (waited == most) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  detail::close_terminal(terminal);
  Outcome run{detail::slurp(out), detail::slurp(err), waited == most ? -1 : detail::exit_status(status)};
  for (const std::string& path : {out, err}) std::remove(path.c_str());
  return run;
}

// What came of feeding xtalcalc its input a piece at a time.
struct Fed {
  std::vector<std::string> after;  // the output that came after each piece, before the next was written
  std::string rest;                // the output after the input was closed
  std::string err;
  int status;  // the exit status, or -1 where it had not ended `seconds` after its input was closed
};

// Runs the built xtalcalc with the given arguments, in the C locale, its
// standard input and output pipes, as a script that talks to it does: each
// of `pieces` is written in turn, and its output awaited before the next
// (`awaited` bytes of it, or until `seconds` have passed), so that output
// held back until more input comes is found missing. Then the input is
// closed and the rest of the output read.
inline Fed feed_through_pipes(const std::vector<std::string>& pieces, const std::vector<std::size_t>& awaited,
                              const std::vector<std::string>& args, int seconds = 10) {
  if (pieces.size() != awaited.size()) throw std::runtime_error("a size awaited for each piece");
  int to_program[2], from_program[2];
  if (pipe(to_program) != 0 || pipe(from_program) != 0) throw std::runtime_error("cannot make a pipe");
  // Above the standard descriptors, which the test may run without: the
  // program's are made of them.
  for (int* fd : {&to_program[0], &to_program[1], &from_program[0], &from_program[1]})
    if (*fd <= 2) {
      const int moved = fcntl(*fd, F_DUPFD, 3);
      close(*fd);
      *fd = moved;
    }
  const std::string err = detail::temp_path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_program[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_program[1], 1);
  for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> words = {XTALCALC_BINARY}, variables = detail::environment("C");
  words.insert(words.end(), args.begin(), args.end());
  pid_t pid;
  const int spawned = posix_spawn(&pid, XTALCALC_BINARY, &actions, nullptr, detail::pointers(words).data(),
                                  detail::pointers(variables).data());
  posix_spawn_file_actions_destroy(&actions);
  close(to_program[0]);
  close(from_program[1]);
  if (spawned != 0) throw std::runtime_error("cannot run " XTALCALC_BINARY);
  // A program that has ended makes a write fail (EPIPE), not end the test.
  void (*const kept)(int) = std::signal(SIGPIPE, SIG_IGN);
  // Reads what comes, until `wanted` bytes have or the time is up; with
  // `wanted` 0, until the end of the output.
  const auto read_for = [&](std::size_t wanted, std::string& into) {
    char chunk[4096];
    for (int left = 1000 * seconds; left > 0 && (wanted == 0 || into.size() < wanted); left -= 10) {
      pollfd ready = {from_program[0], POLLIN, 0};
      if (poll(&ready, 1, 10) != 1) continue;
      const ssize_t n = read(from_program[0], chunk, sizeof chunk);
      if (n <= 0) return;
      into.append(chunk, std::size_t(n));
    }
  };
  Fed fed{{}, {}, {}, -1};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].empty() && write(to_program[1], pieces[i].data(), pieces[i].size()) != ssize_t(pieces[i].size()))
      break;
    fed.after.emplace_back();
    read_for(awaited[i], fed.after.back());
  }
  close(to_program[1]);
  read_for(0, fed.rest);
  close(from_program[0]);
  int status = 0, waited = 0;
  for (; waited < 100 * seconds && waitpid(pid, &status, WNOHANG) == 0; ++waited) usleep(10000);
  if (waited == 100 * seconds) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    fed.status = detail::exit_status(status);
  }
  std::signal(SIGPIPE, kept);
  fed.err = detail::slurp(err);
  std::remove(err.c_str());
  return fed;
}

// Runs the built xtalcalc with its standard output, its standard error or
// both on terminals of their own (pseudo-terminals), the other in a file, and
// returns what each of them showed, the terminal's "\r\n" for a line end
// written as "\n".
inline Outcome run_on_terminals(const std::string& answers, bool output_terminal = true, bool errors_terminal = true) {
  struct Stream {
    bool at_terminal;
    detail::Terminal terminal;
    std::string name, shown;
  } streams[2] = {{output_terminal, {}, {}, {}}, {errors_terminal, {}, {}, {}}};
  for (Stream& t : streams) {
    if (t.at_terminal) t.terminal = detail::open_terminal();
    t.name = t.at_terminal ? t.terminal.name : detail::temp_path("file");
  }
  const std::string in = detail::temp_path("in");
  std::ofstream(in, std::ios::binary) << answers;
  const int status = detail::run(XTALCALC_BINARY, {}, in, streams[0].name, streams[1].name, Output::own_file, "C");
  std::remove(in.c_str());
  for (Stream& t : streams) {
    if (!t.at_terminal) {
      t.shown = detail::slurp(t.name);
      std::remove(t.name.c_str());
      continue;
    }
    // The program has ended: with the slave end closed too, the master reads
    // what the terminal shows and then fails (EIO), at once.
    close(t.terminal.slave);
    pollfd ready = {t.terminal.master, POLLIN, 0};
    char chunk[4096];
    ssize_t n;
    while (poll(&ready, 1, 10000) == 1 && (n = read(t.terminal.master, chunk, sizeof chunk)) > 0)
      t.shown.append(chunk, size_t(n));
    for (std::size_t at; (at = t.shown.find("\r\n")) != std::string::npos;) t.shown.erase(at, 1);
    close(t.terminal.master);
  }
  return {streams[0].shown, streams[1].shown, status};
}
#endif

}  // namespace test

#endif

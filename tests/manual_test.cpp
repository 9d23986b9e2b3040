// The worked examples of the manual page, run: each one's answers go to the
// program, and the lines of output the page quotes must be what it writes.
//
// An example is a line "$ echo ANSWERS | xtalcalc" inside .EX and .EE (the
// echo may be left out, for no answers, and arguments may follow xtalcalc);
// the lines after it, up to the next "$ " line or .EE, are the output it
// quotes: whole lines of standard output, one after another, and the lines
// beginning "xtalcalc: " the whole of standard error. Such a run must exit
// with a status other than 0, any other with 0; with "; echo $?" after the
// command, the last line quoted is the status itself. Other lines in an .EX
// block before its first "$ " line, such as a session as typed, are not run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using namespace test;
using Lines = std::vector<std::string>;

struct Example {
  int line = 0;         // of its "$ " line in the page, from 1
  std::string command;  // the "$ " line, un-escaped
  std::string answers;  // what goes to standard input
  Lines args;
  Lines quoted;
  bool status_shown = false;  // "; echo $?": the last line quoted is the status
};

struct Page {
  std::vector<Example> examples;
  Lines errors;  // each with its line number
};

// The lines of a text, without their line ends ("\n" or "\r\n"). A last line
// without a line end counts; an empty text has no lines.
Lines split_lines(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The text of one line of roff as it prints, for the escapes an example may
// use; any other escape is an error, so that no line is compared mangled.
bool unescape(const std::string& roff, std::string& text, std::string& error) {
  static const struct {
    const char* escape;
    const char* text;
  } known[] = {{"\\-", "-"},   {"\\e", "\\"},  {"\\&", ""},    {"\\ ", " "},
               {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(ha", "^"}, {"\\(ti", "~"},
               {"\\fB", ""},   {"\\fI", ""},   {"\\fR", ""},   {"\\fP", ""},
               {"\\(oA", "\xC3\x85"}, {"\\(de", "\xC2\xB0"}, {"\\(*h", "\xCE\xB8"}};
  text.clear();
  for (std::size_t i = 0; i < roff.size();) {
    if (roff[i] != '\\') {
      text += roff[i++];
      continue;
    }
    bool found = false;
    for (const auto& k : known)
      if (roff.compare(i, std::char_traits<char>::length(k.escape), k.escape) == 0) {
        text += k.text;
        i += std::char_traits<char>::length(k.escape);
        found = true;
        break;
      }
    if (!found) {
      error = "unknown escape " + roff.substr(i, 4);
      return false;
    }
  }
  return true;
}

// The words of a command as the shell splits them: blanks between, and
// blanks inside single quotes kept, the quotes dropped.
Lines words(const std::string& text) {
  Lines found;
  bool quoted = false, in_word = false;
  for (char c : text) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      in_word = false;
      continue;
    }
    if (!in_word) found.emplace_back();
    in_word = true;
    if (c != '\'') found.back() += c;
  }
  return found;
}

// The examples of a manual page in roff.
Page parse(const std::string& roff) {
  static const std::regex command(
      R"(\$ (?:echo ([-+.,0-9A-Za-z ]*) \| )?xtalcalc((?: (?:[-=.,0-9A-Za-z]|'[^']*')+)*)(; echo \$\?)?)");
  Page page;
  const Lines lines = split_lines(roff);
  bool in_block = false;
  Example* example = nullptr;  // the one whose output lines are being read
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    const bool request = !line.empty() && (line[0] == '.' || line[0] == '\'');
    if (request && line.compare(0, 3, ".EX") == 0) {
      if (in_block) page.errors.push_back(where + ".EX inside .EX");
      in_block = true;
      continue;
    }
    if (request && line.compare(0, 3, ".EE") == 0) {
      if (!in_block) page.errors.push_back(where + ".EE without .EX");
      in_block = false;
      example = nullptr;
      continue;
    }
    if (!in_block) continue;
    std::string text, error;
    if (!unescape(line, text, error)) {
      page.errors.push_back(where + error);
      continue;
    }
    if (text.compare(0, 2, "$ ") == 0) {
      std::smatch m;
      if (!std::regex_match(text, m, command)) {
        page.errors.push_back(where + "not of the form \"$ echo ANSWERS | xtalcalc\": " + text);
        example = nullptr;
        continue;
      }
      Example next;
      next.line = int(n + 1);
      next.command = text;
      if (m[1].matched) next.answers = m[1].str() + "\n";
      next.args = words(m[2].str());
      next.status_shown = m[3].matched;
      page.examples.push_back(next);
      example = &page.examples.back();
    } else if (example) {
      if (request)
        page.errors.push_back(where + "a request inside the output of an example");
      else
        example->quoted.push_back(text);
    }
  }
  if (in_block) page.errors.push_back(".EX without .EE at the end");
  return page;
}

// Whether the quoted lines stand in the output as whole lines, one after
// another.
bool quotes(const std::string& output, const Lines& quoted) {
  const Lines lines = split_lines(output);
  if (quoted.empty() || quoted.size() > lines.size()) return false;
  for (std::size_t at = 0; at + quoted.size() <= lines.size(); ++at)
    if (std::equal(quoted.begin(), quoted.end(), lines.begin() + long(at))) return true;
  return false;
}

std::string read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string as_text(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += "  |" + l + "\n";
  return text;
}

TEST(Manual, HasWorkedExamples) {
  const std::string roff = read_file(XTALCALC_MANUAL);
  ASSERT_FALSE(roff.empty()) << "cannot read " XTALCALC_MANUAL;
  const Page page = parse(roff);
  for (const std::string& e : page.errors) ADD_FAILURE() << XTALCALC_MANUAL ", " << e;
  // A page whose examples the parser no longer finds must not pass as one
  // with nothing to check.
  EXPECT_FALSE(page.examples.empty()) << "no \"$ echo ANSWERS | xtalcalc\" example in " XTALCALC_MANUAL;
}

TEST(Manual, WorkedExamplesGiveTheOutputQuoted) {
  for (const Example& e : parse(read_file(XTALCALC_MANUAL)).examples) {
    const std::string name = "man/xtalcalc.1:" + std::to_string(e.line) + ": `" + e.command + "`";
    EXPECT_FALSE(e.quoted.empty()) << name << " quotes no output";
    if (e.quoted.empty()) continue;
    Lines out, err;
    for (std::size_t i = 0; i + (e.status_shown ? 1 : 0) < e.quoted.size(); ++i)
      (e.quoted[i].compare(0, 10, "xtalcalc: ") == 0 ? err : out).push_back(e.quoted[i]);
    const Outcome run = run_xtalcalc(e.answers, e.args);
    if (e.status_shown)
      EXPECT_EQ(std::to_string(run.status), e.quoted.back()) << name << ": the exit status";
    else
      EXPECT_EQ(run.status != 0, !err.empty()) << name << ": exit status " << run.status;
    EXPECT_EQ(split_lines(run.err), err) << name << ": standard error";
    EXPECT_TRUE(out.empty() || quotes(run.out, out))
        << name << " quotes\n" << as_text(out) << "and the program writes\n" << as_text(split_lines(run.out));
  }
}

// The reader itself, on pages made for it: each case is a way it could
// misread the manual and so check the wrong thing or nothing.
TEST(Manual, ReadsExamplesAsWritten) {
  const struct {
    const char* why;
    const char* roff;
    std::vector<Example> examples;  // line, command, answers, args and quoted
    std::size_t errors;
  } cases[] = {
      {"a \"$ \" line in prose is no example", "$ echo 1 | xtalcalc\nd\n", {}, 0},
      {"a typed session, no \"$ \" line, is not run", ".EX\nh:1\nd = 2\n.EE\n", {}, 0},
      {"minus signs and backslashes are un-escaped in answers and output",
       ".EX\n$ echo 7 \\-1 | xtalcalc\nbetween 1\\-10 \\e\\(aqa\\(aq\\&\n.EE\n",
       {{2, "$ echo 7 -1 | xtalcalc", "7 -1\n", {}, {"between 1-10 \\'a'"}}},
       0},
      {"an example ends at the next \"$ \" line, and a leading blank stays",
       ".EX\n$ echo 1 | xtalcalc\none\n or two\n$ echo 2 | xtalcalc\nthree\n.EE\nprose\n",
       {{2, "$ echo 1 | xtalcalc", "1\n", {}, {"one", " or two"}},
        {5, "$ echo 2 | xtalcalc", "2\n", {}, {"three"}}},
       0},
      {"Windows line ends are not part of a line", ".EX\r\n$ echo 1 | xtalcalc\r\nd\r\n.EE\r\n",
       {{2, "$ echo 1 | xtalcalc", "1\n", {}, {"d"}}},
       0},
      {"arguments, and no answers without echo", ".EX\n$ xtalcalc \\-\\-version\nxtalcalc 1.0\n.EE\n",
       {{2, "$ xtalcalc --version", "", {"--version"}, {"xtalcalc 1.0"}}},
       0},
      {"a quoted argument is one word, its blanks kept and its quotes dropped, an empty one too",
       ".EX\n$ xtalcalc \\-c \\(aqcubic 4\\(aq d 1 0 0 \\-\\-cell=\\(aqa b\\(aq \\(aq\\(aq\nd\n.EE\n",
       {{2, "$ xtalcalc -c 'cubic 4' d 1 0 0 --cell='a b' ''", "", {"-c", "cubic 4", "d", "1", "0", "0", "--cell=a b", ""},
         {"d"}}},
       0},
      {"the exit status shown, and answers with a comma", ".EX\n$ echo 1,0 | xtalcalc; echo $?\nd\n2\n.EE\n",
       {{2, "$ echo 1,0 | xtalcalc; echo $?", "1,0\n", {}, {"d", "2"}, true}},
       0},
      {"an escape it does not know would compare a mangled line",
       ".EX\n$ echo 1 | xtalcalc\n\\(*a = 1\n.EE\n", {{2, "$ echo 1 | xtalcalc", "1\n", {}, {}}}, 1},
      {"a command it cannot run as written", ".EX\n$ echo \"1\" | xtalcalc\nd\n.EE\n", {}, 1},
      {"a block left open would swallow the page", ".EX\n$ echo 1 | xtalcalc\nd\n",
       {{2, "$ echo 1 | xtalcalc", "1\n", {}, {"d"}}}, 1},
  };
  for (const auto& c : cases) {
    const Page page = parse(c.roff);
    EXPECT_EQ(page.errors.size(), c.errors) << c.why << "\n" << as_text(page.errors);
    ASSERT_EQ(page.examples.size(), c.examples.size()) << c.why;
    for (std::size_t i = 0; i < c.examples.size(); ++i) {
      const Example &got = page.examples[i], &want = c.examples[i];
      EXPECT_EQ(got.line, want.line) << c.why;
      EXPECT_EQ(got.command, want.command) << c.why;
      EXPECT_EQ(got.answers, want.answers) << c.why;
      EXPECT_EQ(got.args, want.args) << c.why;
      EXPECT_EQ(got.quoted, want.quoted) << c.why;
      EXPECT_EQ(got.status_shown, want.status_shown) << c.why;
    }
  }
}

TEST(Manual, QuotedLinesMatchWholeLinesInOrder) {
  const std::string out = "Input h:\nthe d spacing is: 2.82843 Angstroms\na = 4, b = 4\nalpha = 1.5708";
  const struct {
    const char* why;
    Lines quoted;
    bool found;
  } cases[] = {
      {"lines that follow one another", {"the d spacing is: 2.82843 Angstroms", "a = 4, b = 4"}, true},
      {"the last line, which has no line end", {"alpha = 1.5708"}, true},
      {"part of a line is not the line: 2.8284 is not 2.82843", {"the d spacing is: 2.8284"}, false},
      {"lines out of order", {"a = 4, b = 4", "the d spacing is: 2.82843 Angstroms"}, false},
      {"lines with another between them", {"Input h:", "a = 4, b = 4"}, false},
      {"quoting nothing checks nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(quotes(out, c.quoted), c.found) << c.why;
  EXPECT_TRUE(quotes("x\r\nthe d\r\n", {"the d"})) << "Windows line ends in the output";
}

}  // namespace

namespace {

// The manual lists every question that --help lists, each with its indices,
// as ".BI word " h k l"" (or ".B word" for one without).
TEST(Manual, ListsEveryQuestion) {
  const std::string roff = read_file(XTALCALC_MANUAL), help = test::run_xtalcalc("", {"--help"}).out;
  const std::size_t from = help.find("The questions:\n\n");
  ASSERT_NE(from, std::string::npos) << help;
  int listed = 0;
  for (const std::string& line : split_lines(help.substr(from + 16))) {
    if (line.empty()) break;
    const std::size_t end = line.find("  ", 2);
    const Lines synopsis = words(line.substr(2, end - 2));
    std::string indices;
    for (std::size_t i = 1; i < synopsis.size(); ++i) indices += " " + synopsis[i];
    const std::string entry = indices.empty() ? ".B " + synopsis[0] + "\n" : ".BI " + synopsis[0] + " \"" + indices + "\"\n";
    EXPECT_NE(roff.find("\n.TP\n" + entry), std::string::npos) << entry;
    ++listed;
  }
  EXPECT_EQ(listed, 9);
}

// The text of the section of the page headed `heading`, up to the next .SH.
std::string section(const std::string& roff, const std::string& heading) {
  const std::size_t from = roff.find("\n.SH " + heading + "\n");
  if (from == std::string::npos) return "";
  return roff.substr(from, roff.find("\n.SH ", from + 1) - from);
}

// Every option that --help names, long or short, has an entry of its own in
// OPTIONS, as ".BI \-\-dmin " D"" or ".BR \-\-help ", " \-h".
TEST(Manual, OptionsHoldEveryOptionOfHelp) {
  const Lines options = split_lines(section(read_file(XTALCALC_MANUAL), "OPTIONS"));
  const std::string help = test::run_xtalcalc("", {"--help"}).out;
  ASSERT_FALSE(options.empty());
  std::vector<std::string> entries;  // the words of each entry's first line
  for (std::size_t i = 1; i < options.size(); ++i) {
    if (options[i - 1] != ".TP" || options[i].rfind(".B", 0) != 0) continue;
    std::string words = std::regex_replace(options[i], std::regex("\\\\-"), "-");
    words = std::regex_replace(words, std::regex("[\",]"), " ");
    for (const std::string& w : ::words(words)) entries.push_back(w);
  }
  std::vector<std::string> named;
  const std::regex option("(^|[\\s\\[|(])(--?[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    named.push_back((*it)[2]);
  ASSERT_GT(named.size(), 10u) << help;
  for (const std::string& o : named)
    EXPECT_NE(std::find(entries.begin(), entries.end(), o), entries.end()) << o << " has no entry in OPTIONS";
}

// The string literals of the program's sources, adjacent ones joined as the
// compiler joins them, escapes of quotes and backslashes undone; comments and
// character literals skipped.
std::string literals_of_the_program() {
  std::string all;
  for (const auto& file : std::filesystem::recursive_directory_iterator(XTALCALC_SOURCES)) {
    if (!file.is_regular_file()) continue;
    const std::string text = read_file(file.path().string().c_str());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "//") == 0) {
        i = text.find('\n', i);
        if (i == std::string::npos) break;
      } else if (text[i] == '\'') {
        i += text[i + 1] == '\\' ? 3 : 2;
      } else if (text[i] == '"') {
        std::string joined;
        while (i < text.size() && text[i] == '"') {
          for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\') ++i;
            joined += text[i];
          }
          const std::size_t next = text.find_first_not_of(" \n", i + 1);
          if (next == std::string::npos || text[next] != '"') break;
          i = next;
        }
        all += joined + "\n";
      }
    }
  }
  return all;
}

// Each diagnostic that DIAGNOSTICS quotes, an entry ".BI "fixed " VARIABLE "
// fixed"", is one the program writes: each fixed part of five characters or
// more stands in its sources as written.
TEST(Manual, DiagnosticsAreThoseOfTheProgram) {
  const std::string diagnostics = section(read_file(XTALCALC_MANUAL), "DIAGNOSTICS");
  const std::string program = literals_of_the_program();
  ASSERT_FALSE(diagnostics.empty());
  int parts = 0;
  for (const std::string& line : split_lines(diagnostics)) {
    if (line.rfind(".BI ", 0) != 0 && line.rfind(".B ", 0) != 0) continue;
    // The arguments: quoted strings, or words; for .BI the fixed text is every other one.
    const std::regex argument("\"([^\"]*)\"|(\\S+)");
    const std::string args = line.substr(line.find(' ') + 1);
    int n = 0;
    for (auto it = std::sregex_iterator(args.begin(), args.end(), argument); it != std::sregex_iterator(); ++it, ++n) {
      if (line[2] == 'I' && n % 2 == 1) continue;
      std::string text, error;
      if (!unescape((*it)[1].matched ? (*it)[1].str() : (*it)[2].str(), text, error)) continue;
      // Quotes, commas and numbers are where the program joins what it shows.
      const std::regex joint("['0-9,]+");
      for (auto p = std::sregex_token_iterator(text.begin(), text.end(), joint, -1); p != std::sregex_token_iterator();
           ++p) {
        const std::string part = *p;
        const std::size_t begin = part.find_first_not_of(' '), end = part.find_last_not_of(' ');
        if (begin == std::string::npos || end - begin + 1 < 5) continue;
        EXPECT_NE(program.find(part.substr(begin, end - begin + 1)), std::string::npos)
            << "\"" << part << "\" in DIAGNOSTICS, from: " << line;
        ++parts;
      }
    }
  }
  EXPECT_GT(parts, 40);
}

}  // namespace

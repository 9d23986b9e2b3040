// One row of the table: a question as typed, read against the questions and
// answered for the cell, with why it has no answer where it has none.
#ifndef XTALCALC_CLI_ROW_HPP_
#define XTALCALC_CLI_ROW_HPP_

#include <string>
#include <string_view>

#include "cli/questions.hpp"

namespace xtalcalc::cli {

// The most integers a row takes: two triples of four indices.
constexpr int most_indices = 8;

struct Row {
  const Question* question = nullptr;  // null where the word is none
  std::string_view word;
  bool read = false;       // its integers are as many as it takes, each in range
  bool four = false;       // and given as four indices
  int count = 0;           // integers typed
  i16 typed[most_indices] = {};
  i16 triples[2][3] = {};  // the indices on three axes
  Answer answer = {};
  int grave = 0;           // 0 answered, 1 no answer, 2 not read
  bool malformed = false;  // not a question word, or not as many integers as it takes
  std::string problem;     // why, where grave is not 0
};

// Reads the row of `word` and its `count` index words, of which the first
// most_indices are given, and answers it for `cell`.
void answer_row(Row& row, const Cell& cell, std::string_view word, const std::string_view* indices, int count);

// The question words, for the diagnostics: "d, planes, zones".
std::string question_words();

}  // namespace xtalcalc::cli

#endif

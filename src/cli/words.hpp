// The words of the command line's text, the cell and the questions alike:
// blanks or commas between them.
#ifndef XTALCALC_CLI_WORDS_HPP_
#define XTALCALC_CLI_WORDS_HPP_

#include <cstddef>
#include <string_view>

namespace xtalcalc::cli {

// Space, tab, line end, carriage return, vertical tab, form feed and comma.
inline bool blank(char c) { return c == ' ' || c == ',' || (c >= '\t' && c <= '\r'); }

// Calls `word` with each word of `text` in turn.
template <class Word>
void for_each_word(std::string_view text, Word word) {
  for (std::size_t at = 0; at < text.size();) {
    if (blank(text[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && !blank(text[at])) ++at;
    word(text.substr(start, at - start));
  }
}

}  // namespace xtalcalc::cli

#endif

#include <iostream>

#include "dialogue.hpp"

int main() {
  xtalcalc::run_dialogue(std::cin, std::cout);
  return 0;
}

/*
 * Answers each non-blank input line with one line of JSON, flushed at once for a caller waiting on
 * it.
 */
#include "probe/probe.h"

#include <iostream>

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::cout << glazolad::probe::answerLine(line).dump() << '\n' << std::flush;
    }
    return 0;
}

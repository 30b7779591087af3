#pragma once

// Reading the hand-history fixtures of tests/data/handHistory and parsing them.

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "backend/handHistoryParser/mainParser.h"

namespace handHistoryTest {

inline std::string fixtureText(const std::string& name) {
    const std::string path = std::string(CORVANE_HAND_HISTORY_FIXTURES) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("missing fixture " + path);
    return std::string{std::istreambuf_iterator<char>(file), {}};
}

inline backend::handHistoryParser::ParsedHandHistory parseText(std::string text) {
    backend::handHistoryParser::ParsedHandHistory record;
    backend::handHistoryParser::mainParser::parseHandHistory(text, record);
    return record;
}

inline backend::handHistoryParser::ParsedHandHistory parseFixture(const std::string& name) {
    return parseText(fixtureText(name));
}

}  // namespace handHistoryTest

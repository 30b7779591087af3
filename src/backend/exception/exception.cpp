#include "backend/exception/exception.h"

#include <cstring>

namespace backend::exception {

Exception::Exception(const std::string& message, const std::string& file, std::int32_t line)
    : std::runtime_error(message), message(message), file(file), line(line) {}

namespace {

// The project's root as the compiler spells source paths in this build, taken from this file's own
// path: empty where the build maps the root away (-ffile-prefix-map, the top CMakeLists.txt),
// else the absolute root or one relative to the build directory.
std::string rootAsCompiled() {
    static constexpr const char* ownPathBelowRoot = "src/backend/exception/exception.cpp";
    const std::string own = __FILE__;
    const std::size_t length = std::strlen(ownPathBelowRoot);
    if (own.size() >= length && own.compare(own.size() - length, length, ownPathBelowRoot) == 0)
        return own.substr(0, own.size() - length);
    return {};
}

bool startsWith(const char* text, const std::string& prefix) {
    return !prefix.empty() && std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

std::string pathBelowSourceRoot(const char* file) {
    if (file == nullptr) return {};
    static const std::string compiledRoot = rootAsCompiled();
    if (startsWith(file, compiledRoot)) return std::string(file + compiledRoot.size());
    // A path relative to some build directory (compiler caches may rewrite absolute paths so):
    // the part after its leading "./" and "../" steps is the part below the root.
    const char* rest = file;
    while (true) {
        if (std::strncmp(rest, "../", 3) == 0) {
            rest += 3;
        } else if (std::strncmp(rest, "./", 2) == 0) {
            rest += 2;
        } else {
            break;
        }
    }
    return std::string(rest);
}

}  // namespace backend::exception

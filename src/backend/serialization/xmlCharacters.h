#pragma once

// The characters an XML 1.0 document can hold: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 to U+10FFFF. The program's XML readers refuse a text that holds any
// other (a character reference such as "&#0;" brings one in, as does a raw control byte), and its
// writers drop any other from what they print, so that every document written reads back.

#include <string>
#include <string_view>

namespace backend::serialization {

inline constexpr const char* kUnwritableCharacterMessage =
    "A text holds a character that XML 1.0 cannot hold (such as a control character).";

// The length of the UTF-8 sequence at text[at] when it encodes a character XML 1.0 cannot hold
// (a control character other than tab, line feed and carriage return, a surrogate, U+FFFE or
// U+FFFF), else 0. Bytes that encode no character are not judged here.
inline std::size_t unwritableSequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U;
    };
    const unsigned first = byte(at);
    if (first < 0x20U) return first == 0x09U || first == 0x0AU || first == 0x0DU ? 0 : 1;
    // U+D800 to U+DFFF: ED A0..BF xx.
    if (first == 0xEDU && byte(at + 1) >= 0xA0U && byte(at + 1) <= 0xBFU &&
        (byte(at + 2) & 0xC0U) == 0x80U)
        return 3;
    // U+FFFE and U+FFFF: EF BF BE / EF BF BF.
    if (first == 0xEFU && byte(at + 1) == 0xBFU && (byte(at + 2) == 0xBEU || byte(at + 2) == 0xBFU))
        return 3;
    return 0;
}

// Whether the UTF-8 text holds only characters XML 1.0 can hold (as unwritableSequenceAt judges).
inline bool xmlWritable(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (unwritableSequenceAt(text, i) != 0) return false;
    return true;
}

// The text without the characters XML 1.0 cannot hold.
inline std::string withoutUnwritableCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = unwritableSequenceAt(text, i);
        if (length == 0) {
            kept.push_back(text[i]);
            ++i;
        } else {
            i += length;
        }
    }
    return kept;
}

}  // namespace backend::serialization

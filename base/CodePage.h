// The one single-byte code page the program speaks (Windows-1252) and the
// UTF-8 form the program's texts are kept in. The query encoder turns
// characters into code-page bytes; the redirect decoder turns them back, so
// both use these tables and can never disagree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora {

// The Windows-1252 byte of a character, or -1 when the code page has none.
// The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, as Windows' own
// conversion does.
int Cp1252Byte(char32_t character);

// The character a Windows-1252 byte stands for.
char32_t Cp1252Char(unsigned char byte);

// Length of the well-formed UTF-8 sequence at the start of `text` and its
// character; 0 when the first byte does not start one (stray continuation
// byte, overlong form, surrogate, beyond U+10FFFF, cut short) or text is empty.
std::size_t DecodeUtf8(std::string_view text, char32_t& character);

// Appends the UTF-8 form of a character (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t character);

}  // namespace velora

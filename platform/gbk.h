#pragma once
// Conversion between UTF-8 (every text in memory) and GBK (the program's
// files), through glibc's iconv. Safe to call from any thread.
#include <iconv.h>

#include <string>
#include <string_view>

// GBK bytes to UTF-8. Never fails: a byte sequence that is not GBK becomes
// U+FFFD, one per offending byte.
std::string GbkToUtf8(std::string_view gbk);

// The bytes through an iconv descriptor that converts to UTF-8, started
// afresh: a byte it cannot take becomes U+FFFD and the conversion goes on
// after it. A descriptor that did not open ((iconv_t)-1) passes ASCII and
// makes U+FFFD of every other byte.
std::string IconvToUtf8(iconv_t cd, std::string_view bytes);

// UTF-8 to GBK. Returns false, leaving out unspecified, when the text holds a
// character GBK cannot encode or is not valid UTF-8.
bool Utf8ToGbk(std::string_view utf8, std::string& out);

// UTF-8 to GBK for writing files whose text was already checked at input:
// a character GBK cannot hold becomes '?'.
std::string Utf8ToGbkLossy(std::string_view utf8);

// True when every character of the UTF-8 text has a GBK form.
bool IsGbkEncodable(std::string_view utf8);

// Bytes the text takes in GBK (one per ASCII character, two per other
// character; a character without a GBK form counts as two).
size_t GbkByteLength(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text; an invalid byte counts
// as one character.
size_t Utf8Length(std::string_view utf8);

// The first n characters of a UTF-8 text (never splits a character).
std::string_view Utf8Prefix(std::string_view utf8, size_t n);

// The longest prefix of a UTF-8 text whose GBK form fits in maxBytes bytes.
std::string_view Utf8PrefixGbkBytes(std::string_view utf8, size_t maxBytes);

// Decodes one code point at s[i], advancing i; an invalid byte gives U+FFFD
// and advances by one.
char32_t Utf8Next(std::string_view s, size_t& i);

// Appends the UTF-8 form of a code point.
void Utf8Append(std::string& out, char32_t cp);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);

#pragma once
// Whole-file writes that never leave half a file: the data goes to a
// temporary file beside the target, is flushed to disk and renamed over the
// old file, so a reader sees either the old content or the new.
#include <string>
#include <string_view>

// Writes data as the whole content of path. An existing file keeps its
// permission bits; a new one gets 0644. On failure the old file is untouched,
// the temporary file is removed and error (when given) reads
// "无法写入文件：<path>（<reason>）".
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);

// The reason of a failed system call (an errno value) in Chinese, for the
// user's messages; the C library's own texts are English.
std::string SystemErrorText(int err);

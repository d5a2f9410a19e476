// chartdump SUBCOMMAND ARGS...: prints what the logic computes as JSON.
#include <cstring>
#include <map>

#include "tools/chartdump/chartdump.h"

namespace {

struct Entry {
  const char* usage;
  ChartDumpFn fn;
};

std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> m;
  return m;
}

}  // namespace

ChartDumpCommand::ChartDumpCommand(const char* name, const char* usage, ChartDumpFn fn) {
  Commands()[name] = Entry{usage, fn};
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

int main(int argc, char** argv) {
  if (argc < 2 || Commands().find(argv[1]) == Commands().end()) {
    std::fprintf(stderr, "usage: chartdump SUBCOMMAND ARGS...\n");
    for (const auto& [name, e] : Commands()) std::fprintf(stderr, "  %s %s\n", name.c_str(), e.usage);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return Commands()[argv[1]].fn(args);
}

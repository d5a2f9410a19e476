#pragma once
// chartdump subcommands: each .cpp of this folder defines one and registers
// it with a static ChartDumpCommand object.
#include <cstdio>
#include <string>
#include <vector>

using ChartDumpFn = int (*)(const std::vector<std::string>& args);

struct ChartDumpCommand {
  ChartDumpCommand(const char* name, const char* usage, ChartDumpFn fn);
};

// JSON helpers shared by the subcommands.
std::string JsonString(const std::string& utf8);

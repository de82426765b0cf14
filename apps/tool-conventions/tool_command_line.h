// The command line of a tool, as every tool of this project has it: exit status 0 when the job
// is done, 1 when it failed, 2 for a bad command line, told at the end of --help; every message
// of the option parser starts with the tool's name; an option's value that is itself one of the
// tool's options is refused ("--keys --state x" lacks the keys; it does not type "--state");
// --version prints "NAME VERSION", the project's version, and ends with 0.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace toerma::tool {

inline constexpr int success = 0;
inline constexpr int failure = 1;
inline constexpr int bad_usage = 2;

// The exit status paragraph of --help for a tool that follows the three statuses alone.
inline constexpr const char* plain_exit_status =
    "Exit status: 0 when done, 1 when the job failed, 2 for a bad command line.";

// An option naming a file the tool writes, "-" for standard output, as every output of the tools
// is written: its help says what it writes, "(- for standard output)", then what `more` says.
CLI::Option* add_output_option(CLI::App& app, const std::string& name, std::string& path,
                               const std::string& what, const std::string& more = "");

class ToolCommandLine {
 public:
  ToolCommandLine(std::string name, const std::string& description,
                  const std::string& exit_status = plain_exit_status);

  // Where the tool adds its options.
  CLI::App& app() { return app_; }
  const std::string& name() const { return name_; }
  // With no arguments at all, print the usage and end with bad_usage.
  void usage_when_empty() { usage_when_empty_ = true; }

  // Nothing when the tool goes on; otherwise the status to end with now: 0 after --help, 2
  // after a bad command line, whose message is then on standard error.
  std::optional<int> parse(int argc, char** argv);

  // "NAME: message" on standard error; the status of a job that failed, or of a bad command
  // line found by the tool itself.
  int fail(const std::string& message) const;
  int usage_error(const std::string& message) const;
  // The status of a job whose result went to standard output: success when all of it reached
  // standard output, else a failure told as "NAME: cannot write standard output: reason".
  int written_to_standard_output() const;

 private:
  std::optional<std::string> option_taken_as_value(int argc, char** argv);

  std::string name_;
  CLI::App app_;
  bool usage_when_empty_ = false;
};

}  // namespace toerma::tool

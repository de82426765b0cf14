// The shared command-line conventions of the tools.
#include "apps/tool-conventions/tool_command_line.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

#include "base/shown_name.h"

namespace toerma::tool {
namespace {

// Each line of the message after the tool's name. What the message echoes of the command line
// (a file name, a folder, a value) is shown with its control characters escaped, so that it
// cannot drive the terminal; text escaped already stays as it is.
void say(const std::string& name, const std::string& message) {
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) {
    std::cerr << name << ": " << shown_name(line) << "\n";
  }
}

}  // namespace

CLI::Option* add_output_option(CLI::App& app, const std::string& name, std::string& path,
                               const std::string& what, const std::string& more) {
  return app.add_option(name, path, what + " (- for standard output)" + more);
}

ToolCommandLine::ToolCommandLine(std::string name, const std::string& description,
                                 const std::string& exit_status)
    : name_(std::move(name)), app_(description, name_) {
  app_.footer(exit_status);
  app_.set_version_flag("--version", name_ + " " + TOERMA_VERSION);
}

std::optional<std::string> ToolCommandLine::option_taken_as_value(int argc, char** argv) {
  std::set<std::string> names, taking_values;
  for (const CLI::Option* option : app_.get_options()) {
    if (!option->nonpositional()) continue;
    std::vector<std::string> spelled;
    for (const std::string& l : option->get_lnames()) spelled.push_back("--" + l);
    for (const std::string& s : option->get_snames()) spelled.push_back("-" + s);
    for (const std::string& n : spelled) {
      names.insert(n);
      if (option->get_items_expected_min() > 0) taking_values.insert(n);
    }
  }
  const auto is_option = [&names](const std::string& arg) {
    return names.count(arg.substr(0, arg.find('='))) > 0;
  };
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (!taking_values.count(arg)) continue;
    const std::string value = argv[i + 1];
    if (is_option(value)) {
      return arg + " needs a value, but is followed by the option " + value +
             (arg.rfind("--", 0) == 0 ? " (write " + arg + "=" + value + " for that value)" : "");
    }
    ++i;
  }
  return std::nullopt;
}

std::optional<int> ToolCommandLine::parse(int argc, char** argv) {
  if (usage_when_empty_ && argc <= 1) {
    std::cerr << app_.help();
    return bad_usage;
  }
  if (const auto message = option_taken_as_value(argc, argv)) return usage_error(*message);
  try {
    app_.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help and the like: written to standard output, status 0 once it is there.
    errno = 0;
    const int status = app_.exit(e);
    return status == success ? written_to_standard_output() : status;
  } catch (const CLI::ParseError& e) {
    return usage_error(e.what());
  }
  return std::nullopt;
}

int ToolCommandLine::fail(const std::string& message) const {
  say(name_, message);
  return failure;
}

int ToolCommandLine::written_to_standard_output() const {
  // A write that failed already left its reason in errno.
  if (std::cout) {
    errno = 0;
    std::cout.flush();
  }
  if (std::cout) return success;
  return fail(std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO));
}

int ToolCommandLine::usage_error(const std::string& message) const {
  say(name_, message);
  std::cerr << name_ << ": see " << name_ << " --help\n";
  return bad_usage;
}

}  // namespace toerma::tool

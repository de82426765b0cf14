// The options of the machine a tool runs a program on, shared by toerma-capture and toerma-run.
#include "apps/tool-conventions/run_options.h"

namespace toerma::tool {

// Defines the options that describe the machine a tool runs a program on and turns their values
// into RunSettings. add_run_options ties the options to the caller's RunOptions, which must
// outlive the parsing, and run_settings reads it afterwards. The version stays text in between:
// parse_os_version checks it as the option's validator, then run_settings parses it again for its
// numbers.
std::optional<OsVersion> parse_os_version(const std::string& text) {
  OsVersion v{};
  const auto dot = text.find('.');
  auto number = [](const std::string& digits) -> std::optional<int> {
    // At most three digits keep n within 999 before the range check; 003 passes as 3, while 0255
    // is refused for its length.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n <= 255 ? std::optional<int>(n) : std::nullopt;
  };
  const auto major = number(text.substr(0, dot));
  if (!major) return std::nullopt;
  v.major = *major;
  v.minor = 0;
  if (dot != std::string::npos) {
    // The minor is a whole number, not a decimal fraction: 3.3 gives 3 and 3.30 gives 30. A
    // trailing dot leaves no digits and is refused.
    const auto minor = number(text.substr(dot + 1));
    if (!minor) return std::nullopt;
    v.minor = *minor;
  }
  return v;
}

void add_run_options(CLI::App& app, RunOptions& o) {
  app.add_option("--dir", o.dir, "the current directory of the program (default: this one)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--dos-version", o.dos_version,
                 "the operating-system version the program sees, N or N.MM (default 3.30)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return parse_os_version(text) ? std::string() : "not a version N or N.MM: " + text;
          },
          "N[.MM]"));
  app.add_option("--memory", o.memory, "bytes of memory the program obtains at start")
      ->check(CLI::Range(std::uint32_t{0}, std::uint32_t{0xFFFFFFFF}));
  app.add_flag("--no-coprocessor", o.no_coprocessor, "the machine has no numeric co-processor");
  app.add_option_function<std::string>(
         "--pace",
         [&o](const std::string& name) { o.pace = name == "pc" ? Pace::pc : Pace::instant; },
         "instant (the default): as fast as this machine draws; pc: at about the pace of the "
         "original 4.77 MHz PC, the picture shown as it builds up")
      ->option_text("instant|pc")
      ->check(CLI::IsMember({"instant", "pc"}).description(""));
}

RunSettings run_settings(const RunOptions& o) {
  RunSettings settings;
  settings.system.directory = o.dir;
  settings.system.memory = o.memory;
  settings.system.coprocessor = !o.no_coprocessor;
  // Empty text keeps the version RunSettings starts with; other text must already have passed the
  // validator, as the result is dereferenced unchecked.
  if (!o.dos_version.empty()) settings.system.version = *parse_os_version(o.dos_version);
  settings.pace = o.pace;
  return settings;
}

}  // namespace toerma::tool

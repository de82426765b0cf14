// The four environment variables read once at start. An entry counts when its name matches
// exactly and is followed by "=" or a space; only the first character of its value counts:
// Y or T sets the option, N or F clears it, anything else leaves the automatic choice.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace toerma {

struct EnvironmentOptions {
  std::optional<bool> coprocessor;  // "87"
  std::optional<bool> snow_check;   // "CGASNOWCHK"
  std::optional<bool> hercules;     // "HERC"
  std::optional<bool> incolor;      // "HINCOLOR"
};

// The choice one variable makes: set, cleared, or automatic (nothing).
std::optional<bool> environment_choice(const std::vector<std::string>& environment,
                                       const std::string& name);
EnvironmentOptions read_environment_options(const std::vector<std::string>& environment);

}  // namespace toerma

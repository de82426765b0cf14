/*
 * Turns environment entries into options that are on, off or left open. Each lookup scans the list
 * from the start, and the first entry with the name decides, even when its value is empty or not
 * recognised, so later duplicates are not consulted.
 */
#include "services/environment_options.h"

namespace toerma {

std::optional<bool> environment_choice(const std::vector<std::string>& environment,
                                       const std::string& name) {
  for (const std::string& entry : environment) {
    // The size test keeps the separator's index inside the entry. For "87", "87=No" gives false,
    // while "870=Y" has '0' there and is skipped.
    if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0) continue;
    const char separator = entry[name.size()];
    if (separator != '=' && separator != ' ') continue;
    if (entry.size() == name.size() + 1) return std::nullopt;  // empty value
    switch (entry[name.size() + 1]) {
      case 'Y':
      case 'y':
      case 'T':
      case 't':
        return true;
      case 'N':
      case 'n':
      case 'F':
      case 'f':
        return false;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

EnvironmentOptions read_environment_options(const std::vector<std::string>& environment) {
  return {
      .coprocessor = environment_choice(environment, "87"),
      .snow_check = environment_choice(environment, "CGASNOWCHK"),
      .hercules = environment_choice(environment, "HERC"),
      .incolor = environment_choice(environment, "HINCOLOR"),
  };
}

}  // namespace toerma

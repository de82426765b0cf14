// The run-time error numbers the system reports, one line each, in the order of their numbers.
#include "base/runtime_error_meanings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace toerma {
namespace {

// Turns a run-time error number into a short English phrase for messages. The phrases sit in one
// constant table, whose order is checked at compile time, and runtime_error_meaning searches it on
// each call. A new number needs its line at the right place and a larger array size.
constexpr std::array<std::pair<RuntimeError, std::string_view>, 21> meanings{{
    {5, "an argument outside what the service accepts"},
    {6, "a value too large for the integer it is converted to, or a real result too large"},
    {7, "not enough memory for the file services"},
    {11, "division by zero"},
    {14, "the text store has no room for a new value"},
    {27, "the printer is out of paper"},
    {51, "an operating-system or device error"},
    {53, "file not found"},
    {57, "a device error: unit not recognised or general failure"},
    {67, "too many open files"},
    {70, "the disk is write-protected"},
    {71, "the drive is not ready"},
    {72, "a disk error: data, seek, media, sector, read or write fault"},
    {74, "not the same device"},
    {75, "access denied"},
    {76, "path not found"},
    {201, "the area fill ran out of room for its pending seeds"},
    {204, "the program file needs a numeric co-processor and none is in use"},
    {205, "the program file was made for another version of this system"},
    {206, "the file is not a program file"},
    {258, "the program in the file needs more memory than the process obtained at start"},
}};

// Equal neighbours fail as well as falling ones, so a repeated number stops the build. So does an
// array size larger than the list: the spare entries hold number 0, which cannot follow 258.
constexpr bool in_order() {
  for (std::size_t i = 1; i < meanings.size(); ++i) {
    if (meanings[i - 1].first >= meanings[i].first) return false;
  }
  return true;
}
static_assert(in_order(), "one line a number, in increasing order");

}  // namespace

std::string_view runtime_error_meaning(RuntimeError number) {
  const auto* found = std::find_if(meanings.begin(), meanings.end(),
                                   [number](const auto& m) { return m.first == number; });
  // The view points at a string literal, so it stays valid for the whole run.
  return found == meanings.end() ? "an unknown error" : found->second;
}

}  // namespace toerma

// The common commands read at once (DrawCommandReader::next) against the general way alone
// (next_plain): every read of a string, and the places of its faults, alike.
#include "graphics/draw_commands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace toerma {
namespace {

// Every read until the end or a fault, with the place the last read command takes.
std::string reads(const std::string& commands, bool plain) {
  const DrawVariables none;
  DrawCommandReader reader(commands, none);
  std::string out;
  for (;;) {
    const DrawRead r = plain ? reader.next_plain() : reader.next();
    const DrawCommandPlace last = reader.last_place();
    out += std::to_string(r.status) + " " + std::to_string(static_cast<int>(r.command.kind)) + " " +
           std::to_string(r.command.count_taken_as_one) + " " + std::to_string(r.command.x) + " " +
           std::to_string(r.command.y) + " " + std::to_string(static_cast<int>(r.fault)) + " " +
           std::to_string(r.letter) + " " + std::to_string(r.place.offset) + " " +
           std::to_string(r.place.length) + " @" + std::to_string(last.offset) + "+" +
           std::to_string(last.length) + "\n";
    if (r.status != DrawRead::read) return out;
  }
}

TEST(DrawCommandReader, CommonFormsReadAtOnceAsTheGeneralWay) {
  // Around each way out of the common forms: signs, references, ranges at and past their ends,
  // blanks and separators in every place, the end of the string inside a command, and faults
  // whose place reaches back to the command before.
  std::vector<std::string> cases = {
      "C3 B M 90,30 M180, 90 M110,170 M 20,110 M 90,30",
      "C2 B M138,72 M141,72 M146,82 M143,82 M138,72 BM144,81 P2,2",
      "M32767,32767 M32768,0 M0,32768 M0032767,00000000001",
      "C65535 C65536 c0 C 7 C\t\n8 C=",
      "M 1 , 2 M1 ,2 M1, 2 M\t1\n,\n2 m5,6 bm7,8",
      "M1,2 5",
      "M1,2-5",
      "M1,2,3",
      "M1",
      "M1,",
      "M1;2",
      "M,1",
      "M",
      "C",
      "B",
      "",
      ",,;; M1,2 ;;",
      "M+1,2",
      "M-1,2",
      "M1,+2",
      "M1,-2",
      "M1,=",
      "M1,2 R5 3",
      "M99999,1",
      "M1,99999",
      "M65535,1",
      "M65536,1",
      "C99999",
      "BM1,2 NM3,4",
  };
  std::mt19937 random(1986);
  const std::string alphabet = "MMMMCCBBNR0123456789000 ,,;+-=\t\nPU";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (std::size_t n = length(random); n > 0; --n) s += alphabet[pick(random)];
    cases.push_back(s);
  }
  for (const std::string& c : cases) ASSERT_EQ(reads(c, false), reads(c, true)) << c;
}

}  // namespace
}  // namespace toerma
